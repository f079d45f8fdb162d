// Every screen's text in a window of any size: laid out in the 800 x 600
// frame, which is fitted to the window and centred in it, the character
// height scaled with it; a resize moves the texts in the next frame. Every
// text has a dark shadow beneath it. And the head-up score on the play
// screen, which follows the score and changes only when it does.
#include "tests/screens/play_fixture.h"

#include "app/InfoScreen.h"
#include "app/HighScoreFile.h"
#include "app/MenuLogic.h"
#include "app/Screens.h"
#include "app/TextFrame.h"
#include "world/kestor.h"

#include <Bites/OgreWindowEventUtilities.h>
#include <Ogre.h>
#include <Overlay/OgreOverlayManager.h>
#include <Overlay/OgreTextAreaOverlayElement.h>

#include <unistd.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

Ogre::TextAreaOverlayElement* area(const std::string& name)
{
    return static_cast<Ogre::TextAreaOverlayElement*>(Ogre::OverlayManager::getSingleton().getOverlayElement(name));
}

// A text and where the screen lays it out in the 800 x 600 frame.
struct Laid {
    std::string what;
    const TextItem* item;
    float left, top;
};

class ScreenText : public PlayScreenTest {
protected:
    void SetUp() override { startAt(800, 600); }

    void startAt(unsigned width, unsigned height)
    {
        start(width, height);
        if (IsSkipped())
            return;
        game->pacer.setRate(0);
        now = clock.clockMs();
    }

    // As a window manager resizes the window: the window events bring the
    // game its new size.
    void resize(unsigned width, unsigned height)
    {
        game->window->resize(width, height);
        for (int i = 0; i < 200 && game->window->getWidth() != width; ++i) {
            usleep(10000);
            OgreBites::WindowEventUtilities::messagePump();
            game->window->windowMovedOrResized();
        }
        ASSERT_EQ(game->window->getWidth(), width);
        ASSERT_EQ(game->window->getHeight(), height);
    }

    // Each text, and its shadow one frame pixel below and to the right,
    // where the frame fitted to a window of this size puts them, in
    // characters of the scaled height.
    void expectFitted(const std::vector<Laid>& texts, unsigned width, unsigned height)
    {
        const TextFrame f = TextFrame::fitting(width, height);
        for (const Laid& t : texts) {
            SCOPED_TRACE(t.what + " at " + std::to_string(width) + " x " + std::to_string(height));
            EXPECT_EQ(leftOf(t.item), f.x(t.left));
            EXPECT_EQ(topOf(t.item), f.y(t.top));
            // in whole pixels, as the engine keeps it
            const float charHeight = std::floor(f.length(26) + 0.5f);
            EXPECT_EQ(area(t.item->elementName())->getCharHeight(), charHeight);
            Ogre::TextAreaOverlayElement* shadow = area(t.item->shadowName());
            EXPECT_EQ(shadow->getLeft(), f.x(t.left + 1));
            EXPECT_EQ(shadow->getTop(), f.y(t.top + 1));
            EXPECT_EQ(shadow->getCharHeight(), charHeight);
        }
    }

    static std::vector<Laid> infoTexts(const InfoScreen& screen, const InfoLine* lines)
    {
        std::vector<Laid> out;
        for (int i = 0; i < INFO_LINES; ++i)
            out.push_back({lines[i].text, screen.texts[i], lines[i].left, lines[i].top});
        return out;
    }
};

struct WindowSize {
    unsigned width, height;
};

std::ostream& operator<<(std::ostream& out, const WindowSize& s) { return out << s.width << "x" << s.height; }

class EveryScreen : public ScreenText, public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override { startAt(GetParam().width, GetParam().height); }
};

} // namespace

TEST_P(EveryScreen, TextsStandInTheFrameFittedToTheWindow)
{
    const unsigned w = GetParam().width, h = GetParam().height;
    ASSERT_EQ(game->window->getWidth(), w);

    game->changeState(&menuState);
    frameAfter(16);
    const MenuLayout m = menuLayout(800, 600);
    expectFitted({{"Play", menuState.playText, m.play.left, m.play.top},
                  {"Help", menuState.helpText, m.help.left, m.help.top},
                  {"Credits", menuState.creditsText, m.credits.left, m.credits.top},
                  {"Exit", menuState.exitText, m.exit.left, m.exit.top},
                  {"title", menuState.titleText, m.title.left, m.title.top}},
                 w, h);

    game->changeState(&helpState);
    frameAfter(16);
    expectFitted(infoTexts(helpState, HELP_LINES), w, h);
    game->changeState(&creditsState);
    frameAfter(16);
    expectFitted(infoTexts(creditsState, CREDITS_LINES), w, h);

    game->changeState(&highScoresState);
    frameAfter(16);
    std::vector<Laid> rows{{"High Scores", highScoresState.titleText, 260, 140}};
    for (int i = 0; i < HighScoresState::ROWS; ++i) {
        rows.push_back({"name " + std::to_string(i), highScoresState.nameTexts[i], 210, 200.0f + 40 * i});
        rows.push_back({"score " + std::to_string(i), highScoresState.scoreTexts[i], 470, 200.0f + 40 * i});
    }
    expectFitted(rows, w, h);

    newGame();
    frameAfter(16);
    expectFitted({{"lives", playState.livesText, 25, 25},
                  {"progress", playState.progressText, 70, 25},
                  {"(P)ause", playState.pauseText, 340, 25},
                  {"score", playState.scoreText, 775, 25}},
                 w, h);

    // A table that takes no entry: the score's line right under the outcome.
    JustEndedState::path = std::string(TESS_RUN_DIR) + "/no-such-folder/scores.kes";
    justEndedState.setFinalScore(1234);
    game->pushState(&justEndedState);
    frameAfter(16);
    expectFitted({{"outcome", justEndedState.outcomeText, 340, 25},
                  {"score line", justEndedState.scoreText, 340, 50},
                  {"prompt", justEndedState.promptText, 340, 50},
                  {"name", justEndedState.nameText, 340, 75}},
                 w, h);
    JustEndedState::path = HIGH_SCORE_FILE;
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryScreen,
                         ::testing::Values(WindowSize{800, 600}, WindowSize{1280, 800}, WindowSize{600, 900}));

TEST_F(ScreenText, AResizeMovesTheTextsInTheNextFrame)
{
    game->changeState(&helpState);
    frameAfter(16);
    const std::vector<Laid> help = infoTexts(helpState, HELP_LINES);
    expectFitted(help, 800, 600);
    EXPECT_EQ(leftOf(helpState.texts[0]), 380); // not a pixel moved
    EXPECT_EQ(topOf(helpState.texts[0]), 20);

    resize(1200, 500);
    frameAfter(16);
    expectFitted(help, 1200, 500);
    EXPECT_EQ(leftOf(helpState.texts[0]), 583);
    EXPECT_EQ(topOf(helpState.texts[0]), 17);

    // The play screen is entered at the new size, and follows the next one.
    newGame();
    frameAfter(16);
    const std::vector<Laid> hud{{"lives", playState.livesText, 25, 25}, {"score", playState.scoreText, 775, 25}};
    expectFitted(hud, 1200, 500);
    resize(800, 600);
    frameAfter(16);
    expectFitted(hud, 800, 600);
    EXPECT_EQ(leftOf(playState.livesText), 25);
}

TEST_F(ScreenText, AShadowFollowsItsTextInADarkColourBeneathIt)
{
    TextItem item;
    item.setText("Score 100");
    item.setPosition(340, 50);
    item.setColour(Ogre::ColourValue(1, 0.5f, 0.25f));
    Ogre::TextAreaOverlayElement* shadow = area(item.shadowName());
    EXPECT_FALSE(shadow->isVisible());
    item.show();
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(shadow->getCaption(), "Score 100");
    EXPECT_EQ(caption(&item), "Score 100");
    EXPECT_EQ(shadow->getLeft(), 341);
    EXPECT_EQ(shadow->getTop(), 51);
    EXPECT_EQ(colourOf(&item), Ogre::ColourValue(1, 0.5f, 0.25f)); // the text's own colour, kept
    EXPECT_EQ(shadow->getColour(), Ogre::ColourValue::Black);
    // Drawn first: beneath the text, and beneath every other text too.
    TextItem later;
    later.show();
    EXPECT_LT(shadow->getZOrder(), element(&item)->getZOrder());
    EXPECT_LT(area(later.shadowName())->getZOrder(), element(&item)->getZOrder());
    item.setText("Score 200");
    EXPECT_EQ(shadow->getCaption(), "Score 200");
    item.alignRight();
    EXPECT_EQ(shadow->getAlignment(), Ogre::TextAreaOverlayElement::Right);
    EXPECT_EQ(area(item.elementName())->getAlignment(), Ogre::TextAreaOverlayElement::Right);
    item.hide();
    EXPECT_FALSE(shadow->isVisible());
}

TEST_F(ScreenText, TheHeadUpScoreFollowsTheScoreAndChangesOnlyWhenItDoes)
{
    newGame();
    frameAfter(16);
    TextItem* score = playState.scoreText;
    EXPECT_EQ(caption(score), "0");
    EXPECT_TRUE(shownOnScreen(score));
    EXPECT_EQ(colourOf(score), colourOf(playState.livesText)); // the head-up texts' colour
    EXPECT_EQ(area(score->elementName())->getAlignment(), Ogre::TextAreaOverlayElement::Right);

    // Frames in which the score stays leave the text alone: a mark put on
    // the element stays.
    element(score)->setCaption("mark");
    for (int i = 0; i < 5; ++i)
        frameAfter(16);
    EXPECT_EQ(caption(score), "mark");

    for (int points : {1500, 21100, 0, 987654}) {
        world().player->scoreValue = points;
        frameAfter(16);
        EXPECT_EQ(caption(score), std::to_string(points));
        element(score)->setCaption("mark");
        frameAfter(16);
        EXPECT_EQ(caption(score), "mark") << "rewritten with the score at " << points;
    }
}
