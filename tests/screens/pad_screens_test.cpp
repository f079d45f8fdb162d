// The screens played with SDL's virtual controller through the game's own
// controller reader: the manager reads it once a frame after the events are
// pumped, as the game does after its window's pump, and every screen says
// which keys the buttons are. Buttons are held across frames: SDL takes a
// virtual controller's state when events are pumped.
#include "tests/devices/virtual_pad.h"
#include "tests/screens/play_fixture.h"

#include "app/HighScoreFile.h"
#include "app/InputManager.h"
#include "app/MenuLogic.h"
#include "app/PadInput.h"
#include "world/kestor.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace {

constexpr int FRAME_MS = 16;

// The window's keyboard, as the game's pump reads it: keys held and
// characters typed, passed on at the next frame's events.
class Keyboard : public input::KeyboardDevice, public input::InputReader {
public:
    void hold(int key, bool down = true)
    {
        held[key] = down;
        pending.push_back({key, 0, down});
    }
    void type(char c)
    {
        pending.push_back({input::KC_UNASSIGNED, static_cast<unsigned char>(c), true});
        pending.push_back({input::KC_UNASSIGNED, static_cast<unsigned char>(c), false});
    }
    void capture(input::KeyTarget& target) override
    {
        std::vector<Event> events;
        events.swap(pending);
        for (const Event& e : events) {
            if (e.down)
                target.firePressed(e.key, e.character);
            else
                target.fireReleased(e.key, e.character);
        }
    }
    input::InputReader* reader() override { return this; }
    bool isKeyDown(int key) const override { return key >= 0 && key < 256 && held[key]; }

private:
    struct Event {
        int key;
        unsigned character;
        bool down;
    };
    bool held[256] = {};
    std::vector<Event> pending;
};

class PadScreens : public PlayScreenTest {
protected:
    void SetUp() override
    {
        PlayScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(layer.up);
        keyboard = new Keyboard();
        game->inputManager = new InputManager(std::unique_ptr<input::KeyboardDevice>(keyboard));
        // No settings folder: SDL's own mapping of its virtual controller.
        game->startControllers("");
        ASSERT_NE(game->padInput, nullptr);
        ASSERT_TRUE(game->padInput->controllers().started());
        plug();
        now = clock.clockMs();
    }
    void TearDown() override
    {
        // The manager stops the controllers; the virtual ones go after.
        PlayScreenTest::TearDown();
        pad.reset();
    }

    void plug()
    {
        pad = std::make_unique<padtest::VirtualPad>();
        ASSERT_TRUE(pad->plugged());
    }

    // One frame of the game: the events pumped (the keyboard's, then the
    // rest, as the window's pump hands them on), then the frame.
    void padFrame(int ms = FRAME_MS)
    {
        game->inputManager->eventProcessor->processEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            game->padInput->sdlEvent(e);
        frameAfter(ms);
    }
    // Holds a button for a frame and lets it go in the next.
    void tap(int button)
    {
        pad->hold(button);
        padFrame();
        pad->letGo(button);
        padFrame();
    }

    Keyboard* keyboard = nullptr; // the input manager's
    padtest::JoystickLayer layer;
    std::unique_ptr<padtest::VirtualPad> pad;
};

TEST_F(PadScreens, OnTheMenuDownAndAChooseHelpBGoesBackAndNothingQuits)
{
    game->changeState(&menuState);
    padFrame();
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(menuState.selectedItem, ITEM_HELP);
    tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(top(), &helpState);
    tap(SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(top(), &menuState);
    // Neither B nor Back ends the game from the menu.
    for (int button : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK}) {
        tap(button);
        EXPECT_EQ(top(), &menuState);
        EXPECT_FALSE(menuState.quitRequested);
    }
}

TEST_F(PadScreens, AOnPlayStartsAGameThatAPullOutPausesUntilAPlugInAndStart)
{
    game->changeState(&menuState);
    playState.sounds = &sounds;
    padFrame();
    ASSERT_EQ(menuState.selectedItem, ITEM_PLAY);
    pad->hold(SDL_CONTROLLER_BUTTON_A);
    padFrame();
    ASSERT_EQ(top(), &playState);
    // Held on into the game, the A that chose "Play" fires no shot.
    for (int i = 0; i < 5; ++i)
        padFrame();
    ASSERT_NE(playState.reader, nullptr);
    EXPECT_FALSE(playState.reader->isKeyDown(input::KC_SPACE));
    pad->letGo(SDL_CONTROLLER_BUTTON_A);
    for (int i = 0; i < 30; ++i)
        padFrame();
    ASSERT_EQ(world().phase, PHASE_PLAYING);
    EXPECT_FALSE(playState.pauseText->isShown());

    pad->unplug();
    padFrame();
    EXPECT_EQ(world().phase, PHASE_PAUSED);
    EXPECT_TRUE(shownOnScreen(playState.pauseText));
    EXPECT_EQ(caption(playState.pauseText), "(P)ause");
    for (int i = 0; i < 10; ++i)
        padFrame();
    EXPECT_EQ(world().phase, PHASE_PAUSED);

    // Plugged in again: paused still, until its Start.
    plug();
    padFrame();
    padFrame();
    EXPECT_EQ(world().phase, PHASE_PAUSED);
    tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(world().phase, PHASE_PLAYING);
    EXPECT_FALSE(playState.pauseText->isShown());

    // A pull-out while paused leaves it paused: it is no P.
    tap(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(world().phase, PHASE_PAUSED);
    pad->unplug();
    padFrame();
    padFrame();
    EXPECT_EQ(world().phase, PHASE_PAUSED);
    // And P on the keyboard resumes.
    keyboard->hold(input::KC_P);
    padFrame();
    keyboard->hold(input::KC_P, false);
    padFrame();
    EXPECT_EQ(world().phase, PHASE_PLAYING);
}

TEST_F(PadScreens, TheDPadAndTheStickAreTheArrowsInPlay)
{
    newGame();
    for (int i = 0; i < 30; ++i)
        padFrame();
    ASSERT_EQ(world().phase, PHASE_PLAYING);
    ASSERT_NE(playState.reader, nullptr);
    pad->hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    padFrame();
    EXPECT_TRUE(playState.reader->isKeyDown(input::KC_LEFT));
    pad->letGo(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    padFrame();
    EXPECT_FALSE(playState.reader->isKeyDown(input::KC_LEFT));
    pad->lean(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    padFrame();
    EXPECT_TRUE(playState.reader->isKeyDown(input::KC_RIGHT));
    pad->lean(SDL_CONTROLLER_AXIS_LEFTX, 0);
    padFrame();
    EXPECT_FALSE(playState.reader->isKeyDown(input::KC_RIGHT));
    // The keyboard's keys are read through the same reader.
    keyboard->hold(input::KC_COMMA);
    padFrame();
    EXPECT_TRUE(playState.reader->isKeyDown(input::KC_COMMA));
    keyboard->hold(input::KC_COMMA, false);
    padFrame();
    EXPECT_FALSE(playState.reader->isKeyDown(input::KC_COMMA));
}

// A button let go and pressed again between two frames, each change
// pumped on its own as SDL's Linux driver reports a real controller's: the
// screen gets a release and a second press.
TEST_F(PadScreens, AButtonLetGoAndPressedAgainWithinOneFrameIsASecondPressInPlayAndOnTheMenu)
{
    const auto againWithinAFrame = [&](int button) {
        pad->letGo(button);
        SDL_Event e;
        while (SDL_PollEvent(&e))
            game->padInput->sdlEvent(e);
        pad->hold(button);
        padFrame();
    };
    const struct {
        const char* what;
        int button;
        bool inPlay;
        // What the screen shows after the first press, and after the second.
        std::function<bool()> afterFirst, afterSecond;
    } rows[] = {
        {"Start pauses and resumes", SDL_CONTROLLER_BUTTON_START, true,
         [&] { return world().phase == PHASE_PAUSED; }, [&] { return world().phase == PHASE_PLAYING; }},
        // A held shot is one of the held kind; a second press is a tap's.
        {"A fires a second, tapped shot", SDL_CONTROLLER_BUTTON_A, true,
         [&] { return world().player->fireKind == 0; }, [&] { return world().player->fireKind == 0; }},
        {"the D-pad steps the menu twice", SDL_CONTROLLER_BUTTON_DPAD_DOWN, false,
         [&] { return menuState.selectedItem == ITEM_HELP; }, [&] { return menuState.selectedItem == ITEM_CREDITS; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.inPlay) {
            newGame();
            for (int i = 0; i < 30; ++i)
                padFrame();
            ASSERT_EQ(world().phase, PHASE_PLAYING);
        } else {
            game->changeState(&menuState);
            padFrame();
            ASSERT_EQ(menuState.selectedItem, ITEM_PLAY);
        }
        pad->hold(row.button);
        padFrame();
        EXPECT_TRUE(row.afterFirst());
        if (row.button == SDL_CONTROLLER_BUTTON_A) {
            padFrame();
            ASSERT_EQ(world().player->fireKind, 1) << "held on, the shots are of the held kind";
        }
        againWithinAFrame(row.button);
        EXPECT_TRUE(row.afterSecond());
        pad->letGo(row.button);
        padFrame();
    }
}

class PadNameEntry : public PadScreens {
protected:
    void SetUp() override
    {
        PadScreens::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        oldEndPath = JustEndedState::path;
        oldTablePath = HighScoresState::path;
        JustEndedState::path = path;
        HighScoresState::path = path;
        std::ofstream(path) << "Best\nann\n900\nbob\n700\ncyd\n-1\ndee\n-3\neve\n-5\n";
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        if (!oldEndPath.empty()) {
            JustEndedState::path = oldEndPath;
            HighScoresState::path = oldTablePath;
        }
        PadScreens::TearDown();
    }
    // A game that ended with a score for the table's second row.
    void endGame()
    {
        newGame();
        padFrame();
        justEndedState.setFinalScore(800);
        game->pushState(&justEndedState);
        ASSERT_TRUE(nameEntryEnabled);
        padFrame();
    }
    std::string shown() { return caption(justEndedState.nameText); }
    std::string contents()
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    const std::string path = std::string(TESS_RUN_DIR) + "/pad_screens_test_scores.kes";
    std::string oldEndPath, oldTablePath;
};

TEST_F(PadNameEntry, UpDownTurnTheCharacterRightAndAKeepItLeftAndBEraseStartEnters)
{
    endGame();
    EXPECT_EQ(shown(), "_");
    // Down from the empty cursor turns to the end of the round: '9'; up
    // twice from there passes the blank to 'A'.
    tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(shown(), "9");
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(shown(), "_");
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(shown(), "C");
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(shown(), "C_");
    // Held, up repeats as a held key does: once at the press, then after
    // the delay, then once an interval.
    pad->hold(SDL_CONTROLLER_BUTTON_DPAD_UP);
    padFrame();
    EXPECT_EQ(shown(), "CA");
    padFrame(input::PAD_REPEAT_DELAY_MS);
    EXPECT_EQ(shown(), "CB");
    padFrame(input::PAD_REPEAT_INTERVAL_MS);
    EXPECT_EQ(shown(), "CC");
    pad->letGo(SDL_CONTROLLER_BUTTON_DPAD_UP);
    padFrame(input::PAD_REPEAT_INTERVAL_MS);
    EXPECT_EQ(shown(), "CC");
    tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(shown(), "CC_");
    // B takes the cursor's character back first, left the name's last.
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(shown(), "CCA");
    tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(shown(), "CC_");
    tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(shown(), "C_");
    // The keyboard types at the same time, in the cursor's place.
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    keyboard->type('x');
    padFrame();
    EXPECT_EQ(shown(), "Cx_");
    // Start enters the name with the character at the cursor.
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(shown(), "CxB");
    pad->hold(SDL_CONTROLLER_BUTTON_START);
    padFrame();
    EXPECT_EQ(top(), &highScoresState);
    EXPECT_EQ(contents(), "Best\nann\n900\nCxB\n800\nbob\n700\ncyd\n-1\ndee\n-3\n");
    // Held on, Start stays the Return it was; let go, the table's A leads
    // to the menu.
    padFrame();
    pad->letGo(SDL_CONTROLLER_BUTTON_START);
    padFrame();
    EXPECT_EQ(top(), &highScoresState);
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(top(), &menuState);
}

// A button held from the game into the name entry turns no character
// until it is let go and pressed again, however long it is held.
TEST_F(PadNameEntry, AButtonHeldFromTheGameTypesNothingUntilPressedAgain)
{
    newGame();
    padFrame();
    pad->hold(SDL_CONTROLLER_BUTTON_DPAD_UP);
    pad->hold(SDL_CONTROLLER_BUTTON_A);
    padFrame();
    justEndedState.setFinalScore(800);
    game->pushState(&justEndedState);
    ASSERT_TRUE(nameEntryEnabled);
    for (int i = 0; i < 10; ++i)
        padFrame(input::PAD_REPEAT_DELAY_MS);
    EXPECT_EQ(shown(), "_");
    pad->letGo(SDL_CONTROLLER_BUTTON_DPAD_UP);
    pad->letGo(SDL_CONTROLLER_BUTTON_A);
    padFrame();
    EXPECT_EQ(shown(), "_");
    tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(shown(), "A_");
}

TEST_F(PadNameEntry, AOrStartOnTheEndScreenWithoutANameIsReturn)
{
    for (int button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START}) {
        SCOPED_TRACE(button);
        newGame();
        padFrame();
        justEndedState.setFinalScore(-100); // below every row
        game->pushState(&justEndedState);
        ASSERT_FALSE(nameEntryEnabled);
        padFrame();
        for (int other : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_DPAD_UP})
            tap(other);
        ASSERT_EQ(top(), &justEndedState);
        tap(button);
        EXPECT_EQ(top(), &menuState);
    }
}

} // namespace
