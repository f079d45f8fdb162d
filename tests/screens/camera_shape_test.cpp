// Every screen's camera takes the shape of the window it draws into, a wide
// one too, and again after the window is resized: the scene is never
// squashed. An 800 x 600 window keeps the 4:3 it always had.
#include "tests/screens/play_fixture.h"

#include "app/CreditsState.h"
#include "app/HelpState.h"
#include "app/HighScoresState.h"
#include "app/MenuState.h"

#include <Bites/OgreWindowEventUtilities.h>
#include <Ogre.h>

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class CameraAspect : public PlayScreenTest {
protected:
    void SetUp() override
    {
        start(960, 540);
        if (IsSkipped())
            return;
        game->pacer.setRate(0);
    }

    // Each screen on top in turn: the aspect of the camera it draws with.
    void expectEveryScreenAt(float aspect, const std::string& window)
    {
        for (auto screen : std::vector<std::pair<std::string, SceneryScreen*>>{
                 {"menu", &menuState}, {"help", &helpState}, {"credits", &creditsState},
                 {"high scores", &highScoresState}}) {
            game->changeState(screen.second);
            ASSERT_TRUE(frame(now += 16));
            EXPECT_NEAR(screen.second->camera->getAspectRatio(), aspect, 1e-5f) << screen.first << window;
        }
        newGame();
        frameAfter(16);
        EXPECT_NEAR(playState.camera->getAspectRatio(), aspect, 1e-5f) << "play" << window;
    }

    // As a window manager resizes the window: the window events bring the
    // game its new size.
    void resize(unsigned width, unsigned height)
    {
        game->window->resize(width, height);
        for (int i = 0; i < 200 && game->window->getWidth() != width; ++i) {
            usleep(10000);
            Ogre::WindowEventUtilities::messagePump();
            game->window->windowMovedOrResized();
        }
        ASSERT_EQ(game->window->getWidth(), width);
        ASSERT_EQ(game->window->getHeight(), height);
    }
};

TEST_F(CameraAspect, EveryScreenTakesTheWindowsShapeAlsoAfterAResize)
{
    ASSERT_EQ(game->window->getWidth(), 960u);
    now = clock.clockMs();
    expectEveryScreenAt(960.0f / 540.0f, " at 960 x 540");
    // The play screen is on top: a resize reaches its camera at once, and
    // every screen entered afterwards.
    resize(800, 600);
    EXPECT_NEAR(playState.camera->getAspectRatio(), 4.0f / 3.0f, 1e-5f);
    expectEveryScreenAt(4.0f / 3.0f, " at 800 x 600");
    resize(1024, 576);
    EXPECT_NEAR(playState.camera->getAspectRatio(), 16.0f / 9.0f, 1e-5f);
}

} // namespace
