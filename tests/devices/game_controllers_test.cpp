// Game controllers through SDL's virtual controller: each button to the key
// its screen takes, the stick's dead zone and hysteresis, controllers, stick,
// D-pad and keyboard holding one key, the menu's repeat, taps shorter than
// a frame, pull-outs and plug-ins, and where mappings come from.
#include "platform/devices/gameControllers.h"
#include "platform/devices/joinedKeys.h"
#include "tests/devices/virtual_pad.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace input;
using padtest::frame;
using padtest::VirtualPad;

// Presses as "+key", releases as "-key"; a click must follow each release.
struct Recorder : KeyListener {
    std::vector<std::string> seen;
    int unclicked = 0;
    void keyPressed(KeyEvent* e) override { seen.push_back("+" + std::to_string(e->getKey())); }
    void keyReleased(KeyEvent* e) override
    {
        seen.push_back("-" + std::to_string(e->getKey()));
        ++unclicked;
    }
    void keyClicked(KeyEvent*) override { --unclicked; }
    std::vector<std::string> take()
    {
        std::vector<std::string> s;
        s.swap(seen);
        return s;
    }
};

using Events = std::vector<std::string>;
std::string down(int key) { return "+" + std::to_string(key); }
std::string up(int key) { return "-" + std::to_string(key); }

struct HeldKeyboard : InputReader {
    std::set<int> held;
    bool isKeyDown(int key) const override { return held.count(key) > 0; }
};

class GameControllersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(layer.up) << SDL_GetError(); }

    padtest::JoystickLayer layer;
    Recorder keys;
    int padRow = 0; // the button a table's row works
};

const char* screenName(PadScreen s)
{
    static const char* const names[] = {"Play", "Menu", "Info", "EndScreen", "NameEntry"};
    return names[int(s)];
}

TEST_F(GameControllersTest, EachButtonIsTheKeyItsScreenTakes)
{
    const struct {
        PadScreen screen;
        int button;
        int key; // 0: the screen takes none
    } rows[] = {
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_DPAD_LEFT, KC_LEFT},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KC_RIGHT},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_DPAD_UP, KC_UP},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_DPAD_DOWN, KC_DOWN},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KC_COMMA},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KC_PERIOD},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_A, KC_SPACE},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_START, KC_P},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_BACK, KC_ESCAPE},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_Y, KC_O},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_B, 0},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_X, 0},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_GUIDE, 0},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_LEFTSTICK, 0},
        // The menu: neither B nor Back is Escape, which quits there.
        {PadScreen::Menu, SDL_CONTROLLER_BUTTON_DPAD_UP, KC_UP},
        {PadScreen::Menu, SDL_CONTROLLER_BUTTON_DPAD_DOWN, KC_DOWN},
        {PadScreen::Menu, SDL_CONTROLLER_BUTTON_A, KC_RETURN},
        {PadScreen::Menu, SDL_CONTROLLER_BUTTON_START, KC_RETURN},
        {PadScreen::Menu, SDL_CONTROLLER_BUTTON_Y, KC_O},
        {PadScreen::Menu, SDL_CONTROLLER_BUTTON_B, 0},
        {PadScreen::Menu, SDL_CONTROLLER_BUTTON_BACK, 0},
        {PadScreen::Menu, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0},
        {PadScreen::Menu, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0},
        {PadScreen::Info, SDL_CONTROLLER_BUTTON_B, KC_ESCAPE},
        {PadScreen::Info, SDL_CONTROLLER_BUTTON_BACK, KC_ESCAPE},
        {PadScreen::Info, SDL_CONTROLLER_BUTTON_A, KC_RETURN},
        {PadScreen::Info, SDL_CONTROLLER_BUTTON_START, KC_RETURN},
        {PadScreen::EndScreen, SDL_CONTROLLER_BUTTON_A, KC_RETURN},
        {PadScreen::EndScreen, SDL_CONTROLLER_BUTTON_START, KC_RETURN},
        {PadScreen::EndScreen, SDL_CONTROLLER_BUTTON_B, 0},
        {PadScreen::EndScreen, SDL_CONTROLLER_BUTTON_BACK, 0},
        {PadScreen::NameEntry, SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_UP},
        {PadScreen::NameEntry, SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DOWN},
        {PadScreen::NameEntry, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_RIGHT},
        {PadScreen::NameEntry, SDL_CONTROLLER_BUTTON_A, PAD_A},
        {PadScreen::NameEntry, SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_LEFT},
        {PadScreen::NameEntry, SDL_CONTROLLER_BUTTON_B, PAD_B},
        {PadScreen::NameEntry, SDL_CONTROLLER_BUTTON_START, KC_RETURN},
        {PadScreen::NameEntry, SDL_CONTROLLER_BUTTON_BACK, 0},
    };
    GameControllers pads("");
    ASSERT_TRUE(pads.started());
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged());
    int now = 0;
    frame(pads, now, keys);
    ASSERT_EQ(pads.count(), 1);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(screenName(row.screen)) + " button " + std::to_string(row.button));
        pads.setScreen(row.screen);
        pad.hold(row.button);
        frame(pads, now += 16, keys);
        frame(pads, now += 16, keys); // held: nothing more
        EXPECT_EQ(keys.take(), row.key ? Events{down(row.key)} : Events{});
        EXPECT_EQ(pads.isDown(row.key), row.key != 0);
        pad.letGo(row.button);
        frame(pads, now += 16, keys);
        EXPECT_EQ(keys.take(), row.key ? Events{up(row.key)} : Events{});
        EXPECT_FALSE(pads.isDown(row.key));
    }
    EXPECT_EQ(keys.unclicked, 0);
}

TEST_F(GameControllersTest, TheStickHoldsBeyondAQuarterAndLetsGoBelowAFifth)
{
    const struct {
        int axis;
        int value;
        std::set<int> held;
    } steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 8191, {}},              // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTX, 8192, {KC_RIGHT}},      // a quarter
        {SDL_CONTROLLER_AXIS_LEFTX, 6554, {KC_RIGHT}},      // held down to a fifth
        {SDL_CONTROLLER_AXIS_LEFTX, 6553, {}},              // below it let go
        {SDL_CONTROLLER_AXIS_LEFTX, 8000, {}},              // and not held again short of a quarter
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, {KC_RIGHT}},     // full travel
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, {KC_LEFT}},     // straight across
        {SDL_CONTROLLER_AXIS_LEFTX, -7000, {KC_LEFT}},      // within the hysteresis
        {SDL_CONTROLLER_AXIS_LEFTX, 0, {}},                 // centred
        {SDL_CONTROLLER_AXIS_LEFTY, -8192, {KC_UP}},        // SDL's y grows downward
        {SDL_CONTROLLER_AXIS_LEFTX, 9000, {KC_UP, KC_RIGHT}}, // a diagonal holds both
        {SDL_CONTROLLER_AXIS_LEFTY, 20000, {KC_DOWN, KC_RIGHT}},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, {KC_DOWN}},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, {}},
        {SDL_CONTROLLER_AXIS_RIGHTX, -32768, {}}, // only the left stick steers
        {SDL_CONTROLLER_AXIS_RIGHTY, 32767, {}},
    };
    GameControllers pads("");
    VirtualPad pad;
    pads.setScreen(PadScreen::Play);
    int now = 0;
    frame(pads, now, keys);
    std::set<int> was;
    for (const auto& step : steps) {
        SCOPED_TRACE("axis " + std::to_string(step.axis) + " at " + std::to_string(step.value));
        pad.lean(step.axis, step.value);
        frame(pads, now += 16, keys);
        Events expected;
        for (int key : {KC_UP, KC_DOWN, KC_LEFT, KC_RIGHT}) {
            EXPECT_EQ(pads.isDown(key), step.held.count(key) > 0) << key;
                if (step.held.count(key) && !was.count(key))
                expected.push_back(down(key));
        }
        for (int key : {KC_UP, KC_DOWN, KC_LEFT, KC_RIGHT})
            if (was.count(key) && !step.held.count(key))
                expected.push_back(up(key));
        EXPECT_EQ(keys.take(), expected);
        was = step.held;
    }
}

TEST_F(GameControllersTest, TwoControllersHoldingOneKeyAreOneHeldKeyAndBothCount)
{
    GameControllers pads("");
    VirtualPad first, second;
    pads.setScreen(PadScreen::Play);
    int now = 0;
    frame(pads, now, keys);
    ASSERT_EQ(pads.count(), 2);

    first.hold(SDL_CONTROLLER_BUTTON_A);
    frame(pads, now += 16, keys);
    second.hold(SDL_CONTROLLER_BUTTON_A);
    frame(pads, now += 16, keys);
    first.letGo(SDL_CONTROLLER_BUTTON_A);
    frame(pads, now += 16, keys);
    EXPECT_EQ(keys.take(), Events{down(KC_SPACE)});
    EXPECT_TRUE(pads.isDown(KC_SPACE));
    second.letGo(SDL_CONTROLLER_BUTTON_A);
    frame(pads, now += 16, keys);
    EXPECT_EQ(keys.take(), Events{up(KC_SPACE)});

    // Each controller's own buttons count at once.
    first.hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    second.hold(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    frame(pads, now += 16, keys);
    EXPECT_EQ(keys.take(), (Events{down(KC_PERIOD), down(KC_LEFT)}));
    EXPECT_TRUE(pads.isDown(KC_LEFT));
    EXPECT_TRUE(pads.isDown(KC_PERIOD));
}

TEST_F(GameControllersTest, AKeyHandedFromOneButtonToAnotherInOneFrameStaysHeld)
{
    GameControllers pads("");
    VirtualPad pad;
    pads.setScreen(PadScreen::EndScreen);
    frame(pads, 0, keys);
    pad.hold(SDL_CONTROLLER_BUTTON_A);
    frame(pads, 16, keys);
    pad.letGo(SDL_CONTROLLER_BUTTON_A);
    pad.hold(SDL_CONTROLLER_BUTTON_START);
    frame(pads, 32, keys);
    EXPECT_TRUE(pads.isDown(KC_RETURN));
    pad.letGo(SDL_CONTROLLER_BUTTON_START);
    frame(pads, 48, keys);
    EXPECT_EQ(keys.take(), (Events{down(KC_RETURN), up(KC_RETURN)}));
}

TEST_F(GameControllersTest, StickAndDpadHoldingOneDirectionAreOneHeldKey)
{
    GameControllers pads("");
    VirtualPad pad;
    pads.setScreen(PadScreen::Play);
    int now = 0;
    frame(pads, now, keys);

    pad.hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    frame(pads, now += 16, keys);
    pad.lean(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    frame(pads, now += 16, keys);
    pad.letGo(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    frame(pads, now += 16, keys);
    EXPECT_EQ(keys.take(), Events{down(KC_LEFT)});
    EXPECT_TRUE(pads.isDown(KC_LEFT));
    pad.lean(SDL_CONTROLLER_AXIS_LEFTX, 0);
    frame(pads, now += 16, keys);
    EXPECT_EQ(keys.take(), Events{up(KC_LEFT)});
    EXPECT_FALSE(pads.isDown(KC_LEFT));
}

TEST_F(GameControllersTest, AKeyboardKeyAndAControllerHoldingItAreOneHeldKey)
{
    GameControllers pads("");
    VirtualPad pad;
    pads.setScreen(PadScreen::Play);
    HeldKeyboard keyboard;
    JoinedKeys joined(keys, pads.padKeys(), &keyboard);
    int now = 0;
    frame(pads, now, keys, &keyboard);

    // The keyboard first: the controller's press and release pass unseen.
    keyboard.held.insert(KC_LEFT);
    KeyEvent left(KC_LEFT, 0);
    joined.keyPressed(&left);
    pad.hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    frame(pads, now += 16, keys, &keyboard);
    // The keyboard's repeat and release while the controller holds it too.
    joined.keyPressed(&left);
    keyboard.held.erase(KC_LEFT);
    joined.keyReleased(&left);
    joined.keyClicked(&left);
    EXPECT_TRUE(joined.isKeyDown(KC_LEFT));
    EXPECT_EQ(keys.take(), Events{down(KC_LEFT)});
    pad.letGo(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    frame(pads, now += 16, keys, &keyboard);
    EXPECT_EQ(keys.take(), Events{up(KC_LEFT)});
    EXPECT_FALSE(joined.isKeyDown(KC_LEFT));

    // The controller first, let go while the keyboard holds the key.
    pad.hold(SDL_CONTROLLER_BUTTON_A);
    frame(pads, now += 16, keys, &keyboard);
    keyboard.held.insert(KC_SPACE);
    KeyEvent space(KC_SPACE, ' ');
    joined.keyPressed(&space);
    pad.letGo(SDL_CONTROLLER_BUTTON_A);
    frame(pads, now += 16, keys, &keyboard);
    EXPECT_TRUE(joined.isKeyDown(KC_SPACE));
    keyboard.held.erase(KC_SPACE);
    joined.keyReleased(&space);
    joined.keyClicked(&space);
    EXPECT_EQ(keys.take(), (Events{down(KC_SPACE), up(KC_SPACE)}));
    EXPECT_EQ(keys.unclicked, 0);
    EXPECT_FALSE(joined.isKeyDown(KC_SPACE));
    // Keys the controllers never hold pass straight through.
    KeyEvent letter(30, 'a');
    joined.keyPressed(&letter);
    EXPECT_EQ(keys.take(), Events{down(30)});
}

TEST_F(GameControllersTest, TheMenusHighlightStepsOnceAPushThenRepeatsWhileHeld)
{
    GameControllers pads("");
    VirtualPad pad;
    pads.setScreen(PadScreen::Menu);
    frame(pads, 900, keys);

    pad.hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    frame(pads, 1000, keys);
    EXPECT_EQ(keys.take(), Events{down(KC_DOWN)});
    const struct {
        int at;
        int presses;
    } frames[] = {{1100, 0}, {1399, 0}, {1400, 1}, {1479, 0}, {1480, 1}, {1560, 1}, {1600, 0},
                  // A long frame gives one step, not a burst.
                  {2000, 1}, {2079, 0}, {2080, 1}};
    for (const auto& f : frames) {
        frame(pads, f.at, keys);
        EXPECT_EQ(keys.take(), Events(std::size_t(f.presses), down(KC_DOWN))) << f.at;
    }
    pad.letGo(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    frame(pads, 2090, keys);
    frame(pads, 3000, keys);
    EXPECT_EQ(keys.take(), Events{up(KC_DOWN)});

    // The stick repeats as the D-pad does.
    pad.lean(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    frame(pads, 4000, keys);
    frame(pads, 4400, keys);
    EXPECT_EQ(keys.take(), (Events{down(KC_UP), down(KC_UP)}));
    // A new screen stops the repeat; the held key is let go as it was.
    pads.setScreen(PadScreen::Info);
    frame(pads, 4480, keys);
    frame(pads, 5000, keys);
    pad.lean(SDL_CONTROLLER_AXIS_LEFTY, 0);
    frame(pads, 5016, keys);
    EXPECT_EQ(keys.take(), Events{up(KC_UP)});

    // Nothing repeats in play: a held key is read as held.
    pads.setScreen(PadScreen::Play);
    pad.hold(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    for (int t = 6000; t <= 8000; t += 100)
        frame(pads, t, keys);
    EXPECT_EQ(keys.take(), Events{down(KC_LEFT)});
}

TEST_F(GameControllersTest, AHeldButtonKeepsTheKeyItWasPressedAsAcrossAScreenChange)
{
    GameControllers pads("");
    VirtualPad pad;
    pads.setScreen(PadScreen::Menu);
    frame(pads, 0, keys);
    pad.hold(SDL_CONTROLLER_BUTTON_A);
    frame(pads, 16, keys);
    pads.setScreen(PadScreen::Play); // "Play" chosen
    frame(pads, 32, keys);
    pad.letGo(SDL_CONTROLLER_BUTTON_A);
    frame(pads, 48, keys);
    pad.hold(SDL_CONTROLLER_BUTTON_A);
    frame(pads, 64, keys);
    EXPECT_EQ(keys.take(), (Events{down(KC_RETURN), up(KC_RETURN), down(KC_SPACE)}));
}

TEST_F(GameControllersTest, ATapShorterThanAFrameIsAPressForOneFrame)
{
    GameControllers pads("");
    VirtualPad pad;
    pads.setScreen(PadScreen::Play);
    frame(pads, 0, keys);
    // Pressed and let go within one frame, each seen by a pump of its own.
    pad.hold(SDL_CONTROLLER_BUTTON_START);
    padtest::pumpEvents(pads);
    pad.letGo(SDL_CONTROLLER_BUTTON_START);
    padtest::pumpEvents(pads);
    EXPECT_FALSE(pads.isDown(KC_P));
    frame(pads, 16, keys);
    EXPECT_EQ(keys.take(), Events{down(KC_P)});
    frame(pads, 32, keys);
    EXPECT_EQ(keys.take(), Events{up(KC_P)});
}

// SDL's Linux driver reports each change of a real controller's button as
// an event of its own, so changes within one frame are seen by pumps of
// their own: every one counts, as the keyboard's do.
TEST_F(GameControllersTest, AButtonLetGoAndPressedAgainWithinOneFrameIsASecondPress)
{
    const struct {
        PadScreen screen;
        int button;
        int key;
    } rows[] = {
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_START, KC_P},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_A, KC_SPACE},
        {PadScreen::Play, SDL_CONTROLLER_BUTTON_DPAD_LEFT, KC_LEFT},
        {PadScreen::Menu, SDL_CONTROLLER_BUTTON_START, KC_RETURN},
        {PadScreen::Menu, SDL_CONTROLLER_BUTTON_A, KC_RETURN},
        {PadScreen::Menu, SDL_CONTROLLER_BUTTON_DPAD_DOWN, KC_DOWN},
    };
    GameControllers pads("");
    VirtualPad pad;
    int now = 0;
    frame(pads, now, keys);
    // Each change of the button, then the frame.
    const auto changes = [&](std::initializer_list<bool> downs) {
        for (bool down : downs) {
            pad.hold(padRow, down);
            padtest::pumpEvents(pads);
        }
        pads.update(now += 16, keys);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(screenName(row.screen)) + " button " + std::to_string(row.button));
        pads.setScreen(row.screen);
        padRow = row.button;
        changes({true});
        EXPECT_EQ(keys.take(), Events{down(row.key)});
        // Held, let go and pressed again: a release and a second press.
        changes({false, true});
        EXPECT_EQ(keys.take(), (Events{up(row.key), down(row.key)}));
        EXPECT_TRUE(pads.isDown(row.key));
        // Held, let go, pressed and let go again: the second press holds
        // the key for this frame, and the release comes in the next.
        changes({false, true, false});
        EXPECT_EQ(keys.take(), (Events{up(row.key), down(row.key)}));
        EXPECT_TRUE(pads.isDown(row.key));
        changes({});
        EXPECT_EQ(keys.take(), Events{up(row.key)});
        // From up: two taps within one frame are two presses.
        changes({true, false, true, false});
        EXPECT_EQ(keys.take(), (Events{down(row.key), up(row.key), down(row.key)}));
        // A tap in the frame that lets the last one go.
        changes({true, false});
        EXPECT_EQ(keys.take(), (Events{up(row.key), down(row.key)}));
        changes({});
        EXPECT_EQ(keys.take(), Events{up(row.key)});
        EXPECT_FALSE(pads.isDown(row.key));
    }
    EXPECT_EQ(keys.unclicked, 0);
}

TEST_F(GameControllersTest, APullOutIsReportedOnceAndItsHeldKeysLetGo)
{
    GameControllers pads("");
    VirtualPad kept, pulled;
    pads.setScreen(PadScreen::Play);
    frame(pads, 0, keys);
    ASSERT_EQ(pads.count(), 2);
    EXPECT_FALSE(pads.takePullOut());
    pulled.hold(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    kept.hold(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    frame(pads, 16, keys);
    EXPECT_EQ(keys.take(), (Events{down(KC_COMMA), down(KC_RIGHT)}));

    pulled.unplug();
    frame(pads, 32, keys);
    EXPECT_EQ(keys.take(), Events{up(KC_RIGHT)});
    EXPECT_EQ(pads.count(), 1);
    EXPECT_TRUE(pads.takePullOut());
    EXPECT_FALSE(pads.takePullOut());
    EXPECT_TRUE(pads.isDown(KC_COMMA));
    // The other controller plays on.
    kept.hold(SDL_CONTROLLER_BUTTON_A);
    frame(pads, 48, keys);
    EXPECT_EQ(keys.take(), Events{down(KC_SPACE)});

    // One pulled out on another screen is that screen's: it is forgotten
    // when the screen changes, and the same screen set again keeps it.
    kept.unplug();
    frame(pads, 64, keys);
    pads.setScreen(PadScreen::Play);
    EXPECT_TRUE(pads.takePullOut());
    pads.setScreen(PadScreen::Menu);
    VirtualPad third;
    frame(pads, 80, keys);
    third.unplug();
    frame(pads, 96, keys);
    pads.setScreen(PadScreen::Play);
    EXPECT_FALSE(pads.takePullOut());
}

TEST_F(GameControllersTest, AControllerPluggedInWorksAtOnceAndOnePresentAtTheStartIsOpenedOnce)
{
    VirtualPad atStart;
    GameControllers pads("");
    EXPECT_EQ(pads.count(), 1); // opened before any event
    pads.setScreen(PadScreen::Play);
    frame(pads, 0, keys); // its "added" event as well
    EXPECT_EQ(pads.count(), 1);

    VirtualPad later;
    later.hold(SDL_CONTROLLER_BUTTON_START);
    frame(pads, 16, keys);
    EXPECT_EQ(pads.count(), 2);
    EXPECT_EQ(keys.take(), Events{down(KC_P)});
    EXPECT_FALSE(pads.takePullOut());
}

// Writes a file, removed with its folder at the end.
struct Folder {
    Folder()
    {
        char name[] = "/tmp/pads-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder()
    {
        std::remove((path + "/" + CONTROLLER_MAPPINGS_FILE).c_str());
        rmdir((path + "/" + CONTROLLER_MAPPINGS_FILE).c_str());
        rmdir(path.c_str());
    }
    std::string path;
};

// A mapping of the virtual controller whose A is raw button `a` (and whose
// other buttons are where SDL's own mapping puts them).
std::string mappingWithA(const std::string& guid, int a)
{
    return guid + ",Remapped pad,a:b" + std::to_string(a) +
           ",b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftshoulder:b9,rightshoulder:b10,"
           "dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,leftx:a0,lefty:a1,";
}

// SDL reads SDL_GAMECONTROLLERCONFIG when its joystick layer starts, so
// each case starts its own, after the environment is set.
TEST(GameControllerMappings, ComeFromTheSettingsFolderAndTheEnvironmentWhichWins)
{
    std::string guid;
    {
        padtest::JoystickLayer layer;
        VirtualPad probe;
        guid = probe.guid();
    }
    ASSERT_FALSE(guid.empty());
    const struct {
        const char* what;
        int fileA;    // the raw button the file takes for A; -1 no file, -2 a folder, -3 a pipe
        int environA; // the same in SDL_GAMECONTROLLERCONFIG; -1 none
        int rawA;     // the raw button that is A
    } rows[] = {
        {"SDL's own mapping", -1, -1, SDL_CONTROLLER_BUTTON_A},
        {"the settings folder's file", 15, -1, 15},
        {"the environment", -1, 16, 16},
        {"both: the environment wins", 15, 16, 16},
        {"a folder in the file's place is no file", -2, -1, SDL_CONTROLLER_BUTTON_A},
        // Opened as a file, a pipe no one writes would hold the game up for good.
        {"a pipe in the file's place is not waited on", -3, -1, SDL_CONTROLLER_BUTTON_A},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Folder settings;
        const std::string file = settings.path + "/" + CONTROLLER_MAPPINGS_FILE;
        if (row.fileA >= 0) {
            // Lines for other platforms, and a broken one, are passed over.
            std::ofstream(file) << "# a comment\n"
                                << mappingWithA(guid, 17) << "platform:Windows,\n"
                                << "not a mapping\n"
                                << mappingWithA(guid, row.fileA) << "platform:Linux,\n";
        } else if (row.fileA == -2) {
            mkdir(file.c_str(), 0700);
        } else if (row.fileA == -3) {
            mkfifo(file.c_str(), 0600);
        }
        if (row.environA >= 0)
            setenv("SDL_GAMECONTROLLERCONFIG", mappingWithA(guid, row.environA).c_str(), 1);
        {
            padtest::JoystickLayer layer;
            Recorder keys;
            GameControllers pads(settings.path);
            ASSERT_TRUE(pads.started());
            VirtualPad pad;
            pads.setScreen(PadScreen::Play);
            frame(pads, 0, keys);
            for (int raw : {int(SDL_CONTROLLER_BUTTON_A), 15, 16, 17}) {
                pad.hold(raw);
                frame(pads, 16, keys);
                EXPECT_EQ(pads.isDown(KC_SPACE), raw == row.rawA) << "raw button " << raw;
                pad.letGo(raw);
                frame(pads, 32, keys);
            }
        }
        unsetenv("SDL_GAMECONTROLLERCONFIG");
    }
}

} // namespace
