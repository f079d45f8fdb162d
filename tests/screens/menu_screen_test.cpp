// The main menu in a real window: where its texts stand, their colours, the
// scenery figure and the keys.
#include "tests/screens/screen_fixture.h"

#include "app/EngineCounts.h"
#include "app/MenuLogic.h"
#include "app/Screens.h"
#include "app/SoundManager.h"
#include "app/TextFrame.h"
#include "model/Model.h"
#include "model/ModelManager.h"

#include <Ogre.h>

namespace {

// One window size and where the menu's texts should stand in it: column is the left edge shared by
// Play and Exit, and each top or left is in pixels.
struct WindowSize {
    unsigned width, height;
    float column, playTop, exitTop, titleLeft, titleTop;
};

// Lets gtest name a failing size as, for example, "1024x768" in its output.
std::ostream& operator<<(std::ostream& out, const WindowSize& s) { return out << s.width << "x" << s.height; }

class MenuLayoutScreen : public ScreenTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    // Opens the game's window at the parameter's size before each test, so the menu lays itself
    // out for that size.
    void SetUp() override { start(GetParam().width, GetParam().height); }
};

// Whether a sound was started and still plays (a stopped or never-started
// channel cannot tell its position).
bool sounding(int k)
{
    unsigned position = 0;
    return SoundManager::getSingleton().sounds[k].second.getPosition(&position);
}

} // namespace

TEST_P(MenuLayoutScreen, TextsStandWhereTheWindowSizePutsThem)
{
    const WindowSize& s = GetParam();
    ASSERT_EQ(game->window->getWidth(), s.width);
    ASSERT_EQ(game->window->getHeight(), s.height);
    game->changeState(&menuState);
    EXPECT_EQ(leftOf(menuState.playText), s.column);
    EXPECT_EQ(topOf(menuState.playText), s.playTop);
    EXPECT_EQ(leftOf(menuState.exitText), s.column);
    EXPECT_EQ(topOf(menuState.exitText), s.exitTop);
    EXPECT_EQ(leftOf(menuState.titleText), s.titleLeft);
    EXPECT_EQ(topOf(menuState.titleText), s.titleTop);
    // Laid out as at 800 x 600, in that frame fitted to the window.
    const MenuLayout l = menuLayout(800, 600);
    // Help and Credits have no expected pixels of their own, so their tops are the 800 x 600
    // layout's tops passed through the fitted frame's y mapping.
    const TextFrame f = TextFrame::fitting(s.width, s.height);
    EXPECT_EQ(topOf(menuState.helpText), f.y(l.help.top));
    EXPECT_EQ(topOf(menuState.creditsText), f.y(l.credits.top));
    EXPECT_EQ(caption(menuState.titleText), "tessaline");
}

// Each row is the 800 x 600 layout scaled to the window and rounded to the nearest pixel. At 1024
// x 768 the scale is 1.28, so 355 becomes 454.4, shown as 454, and 310 becomes 396.8, shown as
// 397. At 1280 x 1024 the scale is 1.6, so the frame is 960 high and sits (1024 - 960) / 2 = 32
// pixels down: Play's top is 250 x 1.6 + 32 = 432.
INSTANTIATE_TEST_SUITE_P(Sizes, MenuLayoutScreen,
                         ::testing::Values(WindowSize{800, 600, 355, 250, 400, 310, 150},
                                           // 1.28 times as large
                                           WindowSize{1024, 768, 454, 320, 512, 397, 192},
                                           // 1.6 times, 32 pixels down
                                           WindowSize{1280, 1024, 568, 432, 672, 496, 272}));

using MenuScreen = ScreenTest;

TEST_F(MenuScreen, EntryBuildsTheSceneryAndHighlightsPlayInThePaletteColours)
{
    game->changeState(&menuState);
    ASSERT_NE(menuState.sceneryFigure, nullptr);
    EXPECT_EQ(menuState.sceneryFigure->name, "environ3");
    EXPECT_EQ(menuState.sceneryFigure->currentNode->getScale(), Ogre::Vector3(5, 5, 5));
    EXPECT_EQ(menuState.camera->getName(), "IntroCamera");
    // Entry always starts on Play, which gets palette slot 11, the highlight; the title takes slot
    // 9 and the other items slot 0.
    EXPECT_EQ(menuState.selectedItem, ITEM_PLAY);
    const ColourScheme& p = menuState.modelManager->palette;
    EXPECT_EQ(colourOf(menuState.titleText), p[9]);
    EXPECT_EQ(colourOf(menuState.playText), p[11]);
    EXPECT_EQ(colourOf(menuState.helpText), p[0]);
    EXPECT_EQ(colourOf(menuState.creditsText), p[0]);
    EXPECT_EQ(colourOf(menuState.exitText), p[0]);
    // A tentacle is drawn where the factory has one.
    for (Model* tentacle : menuState.tentacleFigures)
        if (tentacle) {
            EXPECT_TRUE(tentacle->isAnimating());
        }

    press(input::KC_DOWN);
    // The colours are read after one frame, so the highlight counts only if it has moved by the
    // end of that frame.
    frame(1100);
    EXPECT_EQ(colourOf(menuState.helpText), p[11]);
    EXPECT_EQ(colourOf(menuState.playText), p[0]);
}

TEST_F(MenuScreen, UpAtPlayAndDownAtExitAreSilent)
{
    game->changeState(&menuState);
    SoundManager& sounds = SoundManager::getSingleton();
    // The move sound is stopped first, so sounding() can only report a sound started by the next
    // press.
    sounds.stop(SOUND_MENU_MOVE);
    press(input::KC_UP);
    EXPECT_EQ(menuState.selectedItem, ITEM_PLAY);
    EXPECT_FALSE(sounding(SOUND_MENU_MOVE));
    press(input::KC_DOWN);
    EXPECT_EQ(menuState.selectedItem, ITEM_HELP);
    EXPECT_TRUE(sounding(SOUND_MENU_MOVE));
    press(input::KC_DOWN);
    press(input::KC_DOWN);
    // The two Downs before this one reach Exit and start the sound; stopping it keeps the check at
    // the last item honest.
    sounds.stop(SOUND_MENU_MOVE);
    press(input::KC_DOWN);
    EXPECT_EQ(menuState.selectedItem, ITEM_EXIT);
    EXPECT_FALSE(sounding(SOUND_MENU_MOVE));
}

TEST_F(MenuScreen, ReturnOnExitHidesTitlePlayAndExitPlaysTheSelectSoundAndEndsAfterTheFrame)
{
    game->changeState(&menuState);
    SoundManager::getSingleton().stop(SOUND_MENU_SELECT);
    // Three Downs from Play pass Help and Credits and land on Exit.
    for (int i = 0; i < 3; ++i)
        press(input::KC_DOWN);
    press(input::KC_RETURN);
    EXPECT_FALSE(shownOnScreen(menuState.titleText));
    EXPECT_FALSE(shownOnScreen(menuState.playText));
    EXPECT_FALSE(shownOnScreen(menuState.exitText));
    EXPECT_TRUE(shownOnScreen(menuState.helpText));
    EXPECT_TRUE(shownOnScreen(menuState.creditsText));
    EXPECT_TRUE(sounding(SOUND_MENU_SELECT));
    // A false return from frame() ends the game's loop after this frame.
    EXPECT_FALSE(frame(1100));
}

TEST_F(MenuScreen, ReturnLeadsToHelpCreditsAndPlayAndAnyKeyLeadsBack)
{
    game->changeState(&menuState);
    press(input::KC_DOWN);
    press(input::KC_RETURN);
    EXPECT_EQ(top(), &helpState);
    // Leaving the menu gives its scene manager back, so the pointer is cleared.
    EXPECT_EQ(menuState.sceneManager, nullptr); // the menu's scene is gone
    frame(1100);
    press(input::KC_ESCAPE);
    EXPECT_EQ(top(), &menuState);
    // Coming back to the menu resets the selection to Play.
    EXPECT_EQ(menuState.selectedItem, ITEM_PLAY);

    press(input::KC_DOWN);
    press(input::KC_DOWN);
    press(input::KC_RETURN);
    EXPECT_EQ(top(), &creditsState);
    press(input::KC_RETURN);
    EXPECT_EQ(top(), &menuState);

    press(input::KC_RETURN);
    EXPECT_EQ(top(), &playState);
    // Play replaces the whole stack, leaving one state on it.
    EXPECT_EQ(game->states.size(), 1u);
}

TEST_F(MenuScreen, OChangesTheSchemeOnceAndNotAgainDuringTheFade)
{
    game->changeState(&menuState);
    ModelManager* m = menuState.modelManager;
    // The target and deadline are read before any press, so the checks below show that only the
    // first O counted.
    const int target = m->targetScheme;
    const int deadline = MenuState::colourCycleDeadline;
    press(input::KC_O);
    frame(1100);
    EXPECT_TRUE(m->fading);
    press(input::KC_O);
    EXPECT_EQ(m->targetScheme, (target + 1) % SCHEME_COUNT);
    EXPECT_EQ(MenuState::colourCycleDeadline, deadline);
    EXPECT_EQ(schemeIndex, m->targetScheme);
}

// Visits leave nothing behind: each exit gives its scene manager back and
// deletes its texts and figures.
TEST_F(MenuScreen, ManyVisitsKeepTheEngineFlat)
{
    game->changeState(&menuState);
    // Engine object counts plus live text items, as one string, so a single comparison finds a
    // leak of either kind.
    auto counts = [] { return engineCounts() + ", texts " + std::to_string(TextItem::liveCount()); };
    const auto first = counts();
    long t = 2000;
    // Ten rounds of five screen changes, with a frame 20 ms apart after each, so every screen is
    // entered and left many times.
    for (int i = 0; i < 10; ++i) {
        game->changeState(&helpState);
        frame(t += 20);
        game->changeState(&menuState);
        frame(t += 20);
        game->changeState(&highScoresState);
        frame(t += 20);
        game->changeState(&creditsState);
        frame(t += 20);
        game->changeState(&menuState);
        frame(t += 20);
    }
    EXPECT_EQ(counts(), first);
    // Only one scene manager is left, so no visit kept its own.
    EXPECT_EQ(game->root->getSceneManagers().size(), 1u);
}
