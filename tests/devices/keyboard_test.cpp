#include "platform/devices/keyboard.h"
#include "platform/devices/keyState.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

#include <array>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Recorder : input::KeyListener {
    std::vector<std::string> seen;
    void keyClicked(input::KeyEvent* e) override { seen.push_back("clicked " + std::to_string(e->getKey())); }
    void keyPressed(input::KeyEvent* e) override
    {
        seen.push_back("pressed " + std::to_string(e->getKey()) + " " + std::to_string(e->getKeyChar()));
    }
    void keyReleased(input::KeyEvent* e) override { seen.push_back("released " + std::to_string(e->getKey())); }
};

// A keyboard whose next capture reports a scripted list of presses and
// releases and whose held keys are set by hand.
struct ScriptedKeyboard : input::KeyboardDevice, input::InputReader {
    struct Step {
        bool down;
        int key;
        unsigned ch;
    };
    std::vector<Step> pending;
    std::set<int> held;
    int captures = 0;
    void capture(input::KeyTarget& target) override
    {
        ++captures;
        for (const Step& s : pending) {
            if (s.down) {
                held.insert(s.key);
                target.firePressed(s.key, s.ch);
            } else {
                held.erase(s.key);
                target.fireReleased(s.key, s.ch);
            }
        }
        pending.clear();
    }
    input::InputReader* reader() override { return this; }
    bool isKeyDown(int key) const override { return held.count(key) > 0; }
};

TEST(Keyboard, EventsReachListenersOnlyWhileProcessingAndClickFollowsRelease)
{
    auto device = std::make_unique<ScriptedKeyboard>();
    ScriptedKeyboard* keys = device.get();
    input::EventProcessor processor;
    processor.initialise(std::move(device));
    Recorder listener;
    processor.getKeyTarget()->addKeyListener(&listener);
    processor.getKeyTarget()->addKeyListener(&listener); // registered once

    keys->pending = {{true, input::KC_SPACE, ' '}};
    processor.processEvents(); // not started: nothing is read
    EXPECT_EQ(keys->captures, 0);

    processor.startProcessingEvents(true);
    processor.processEvents();
    EXPECT_TRUE(processor.getInputReader()->isKeyDown(input::KC_SPACE));
    keys->pending = {{false, input::KC_SPACE, ' '}};
    processor.processEvents();
    EXPECT_FALSE(processor.getInputReader()->isKeyDown(input::KC_SPACE));
    EXPECT_EQ(listener.seen, (std::vector<std::string>{"pressed 57 32", "released 57", "clicked 57"}));

    processor.getKeyTarget()->removeKeyListener(&listener);
    keys->pending = {{true, input::KC_ESCAPE, 27}};
    processor.processEvents();
    EXPECT_EQ(listener.seen.size(), 3u);
}

TEST(Keyboard, UninitialisedProcessorHasNoReaderAndReadsNothing)
{
    input::EventProcessor processor;
    processor.startProcessingEvents(true);
    processor.processEvents();
    EXPECT_EQ(processor.getInputReader(), nullptr);
}

} // namespace

namespace {

// The X server's keys as the key state reads them: what the server holds at
// the moment of a read, not at the moment of the question.
struct FakeServer : input::ServerKeys {
    std::set<int> held;
    std::set<int> atRead;
    int reads = 0;
    void read() override
    {
        atRead = held;
        ++reads;
    }
    bool isDown(int key) const override { return atRead.count(key) > 0; }
};

// Key symbols (X keysyms) of the layouts below.
constexpr unsigned long SYM_SPACE = ' ', SYM_COMMA = ',', SYM_PERIOD = '.', SYM_SEMICOLON = ';', SYM_COLON = ':',
                        SYM_LESS = '<', SYM_GREATER = '>', SYM_QUESTION = '?', SYM_P = 'p', SYM_CAPITAL_P = 'P',
                        SYM_D = 'd', SYM_CAPITAL_D = 'D', SYM_LEFT = 0xff51, SYM_UP = 0xff52, SYM_RIGHT = 0xff53, SYM_RETURN = 0xff0d,
                        SYM_KP_DELETE = 0xff9f, SYM_KP_DECIMAL = 0xffae, SYM_DEAD_ACUTE = 0xfe51,
                        SYM_BULLET = 0x1002022, SYM_MULTIPLY = 0xd7, SYM_MIDDOT = 0xb7, SYM_ELLIPSIS = 0x1002026;

constexpr int KC_D = 32;

// Server keys (X keycodes) of a pc105 keyboard.
constexpr int X_RETURN = 36, X_P = 33, X_D = 40, X_M_KEY = 58, X_COMMA_KEY = 59, X_PERIOD_KEY = 60, X_SEMICOLON_KEY = 47,
              X_SPACE = 65, X_KP_DECIMAL = 91, X_UP = 111, X_LEFT = 113, X_RIGHT = 114;

// A keyboard mapping as the server hands it out: 7 symbols a key, keys 8
// to 255, and the rows given.
struct Layout {
    static constexpr int FIRST = 8, COUNT = 248, PER_KEY = 7;
    std::vector<unsigned long> symbols = std::vector<unsigned long>(COUNT * PER_KEY, 0);
    Layout(std::map<int, std::vector<unsigned long>> rows)
    {
        rows.insert({X_RETURN, {SYM_RETURN, 0, SYM_RETURN}});
        rows.insert({X_P, {SYM_P, SYM_CAPITAL_P, SYM_P, SYM_CAPITAL_P}});
        rows.insert({X_SPACE, {SYM_SPACE, 0, SYM_SPACE}});
        rows.insert({X_KP_DECIMAL, {SYM_KP_DELETE, SYM_KP_DECIMAL, SYM_KP_DELETE, SYM_KP_DECIMAL}});
        rows.insert({X_UP, {SYM_UP, 0, SYM_UP}});
        rows.insert({X_LEFT, {SYM_LEFT, 0, SYM_LEFT}});
        rows.insert({X_RIGHT, {SYM_RIGHT, 0, SYM_RIGHT}});
        for (const auto& [key, levels] : rows)
            for (std::size_t l = 0; l < levels.size(); ++l)
                symbols[std::size_t(key - FIRST) * PER_KEY + l] = levels[l];
    }
    input::KeyTable table() const
    {
        // The keyboard library's codes and the symbols it names them by.
        std::array<unsigned long, input::KeyTable::CODES> names{};
        names[input::KC_RETURN] = SYM_RETURN;
        names[input::KC_P] = SYM_P;
        names[KC_D] = SYM_D;
        names[39] = SYM_SEMICOLON;
        names[input::KC_COMMA] = SYM_COMMA;
        names[input::KC_PERIOD] = SYM_PERIOD;
        names[input::KC_SPACE] = SYM_SPACE;
        names[83] = SYM_KP_DELETE;
        names[input::KC_UP] = SYM_UP;
        names[input::KC_LEFT] = SYM_LEFT;
        names[input::KC_RIGHT] = SYM_RIGHT;
        return input::KeyTable::fromLayout(FIRST, COUNT, PER_KEY, symbols.data(), names);
    }
};

// The rows that differ between the layouts (as Xvfb's xkb data lays them).
const Layout US({{X_SEMICOLON_KEY, {SYM_SEMICOLON, SYM_COLON, SYM_SEMICOLON, SYM_COLON}},
                 {X_COMMA_KEY, {SYM_COMMA, SYM_LESS, SYM_COMMA, SYM_LESS}},
                 {X_PERIOD_KEY, {SYM_PERIOD, SYM_GREATER, SYM_PERIOD, SYM_GREATER}}});
const Layout GERMAN({{X_COMMA_KEY, {SYM_COMMA, SYM_SEMICOLON, SYM_COMMA, SYM_SEMICOLON, SYM_MIDDOT, SYM_MULTIPLY}},
                     {X_PERIOD_KEY, {SYM_PERIOD, SYM_COLON, SYM_PERIOD, SYM_COLON, SYM_ELLIPSIS}}});
const Layout FRENCH({{X_M_KEY, {SYM_COMMA, SYM_QUESTION, SYM_COMMA, SYM_QUESTION, SYM_DEAD_ACUTE}},
                     {X_COMMA_KEY, {SYM_SEMICOLON, SYM_PERIOD, SYM_SEMICOLON, SYM_PERIOD, SYM_BULLET, SYM_MULTIPLY}}});
// As German Neo lays out D: ',' on a layer of its own, and ',' typed on
// the comma key too.
const Layout D_WITH_COMMA_ON_A_LAYER({{X_D, {SYM_D, SYM_CAPITAL_D, SYM_D, SYM_CAPITAL_D, SYM_COLON, 0, SYM_COMMA}},
                                      {X_COMMA_KEY, {SYM_COMMA, SYM_LESS, SYM_COMMA, SYM_LESS}},
                                      {X_PERIOD_KEY, {SYM_PERIOD, SYM_GREATER, SYM_PERIOD, SYM_GREATER}}});
// '.' on no key but on a layer of D.
const Layout PERIOD_ONLY_ON_A_LAYER({{X_D, {SYM_D, SYM_CAPITAL_D, SYM_D, SYM_CAPITAL_D, SYM_PERIOD}},
                                     {X_COMMA_KEY, {SYM_COMMA, SYM_LESS, SYM_COMMA, SYM_LESS}}});

std::vector<int> serverKeysOf(const input::KeyTable& table, int gameKey)
{
    std::vector<int> keys;
    for (int i = 0; i < table.serverKeyCount(gameKey); ++i)
        keys.push_back(table.serverKey(gameKey, i));
    return keys;
}

TEST(KeyTable, TheTurnKeysAreTheKeysThatTypeCommaAndPeriodWithOrWithoutShift)
{
    struct Row {
        const char* layout;
        const Layout& keys;
        int semicolonIs, dIs;  // the game keys of the library's ';' and D
        std::vector<int> commaKeys, periodKeys;
    };
    const Row rows[] = {
        {"us", US, 39, KC_D, {X_COMMA_KEY}, {X_PERIOD_KEY}},
        {"de", GERMAN, 39, KC_D, {X_COMMA_KEY}, {X_PERIOD_KEY}},
        // '.' is the shifted ';' key, ',' sits where US has M.
        {"fr", FRENCH, input::KC_PERIOD, KC_D, {X_M_KEY}, {X_COMMA_KEY}},
        {"',' on a layer of D too", D_WITH_COMMA_ON_A_LAYER, 39, KC_D, {X_COMMA_KEY}, {X_PERIOD_KEY}},
        {"'.' only on a layer of D", PERIOD_ONLY_ON_A_LAYER, 39, input::KC_PERIOD, {X_COMMA_KEY}, {X_D}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layout);
        const input::KeyTable table = row.keys.table();
        EXPECT_EQ(table.gameKey(39), row.semicolonIs);
        EXPECT_EQ(table.gameKey(KC_D), row.dIs);
        EXPECT_EQ(table.gameKey(input::KC_COMMA), input::KC_COMMA);
        EXPECT_EQ(table.gameKey(input::KC_PERIOD), input::KC_PERIOD);
        EXPECT_EQ(serverKeysOf(table, input::KC_COMMA), row.commaKeys);
        EXPECT_EQ(serverKeysOf(table, input::KC_PERIOD), row.periodKeys);
        // The keypad's decimal key types '.' too, but is no turn key.
        EXPECT_EQ(table.gameKey(83), 83);
        EXPECT_EQ(serverKeysOf(table, 83), std::vector<int>{X_KP_DECIMAL});
        EXPECT_EQ(table.gameKey(input::KC_P), input::KC_P);
        EXPECT_EQ(serverKeysOf(table, input::KC_LEFT), std::vector<int>{X_LEFT});
        EXPECT_EQ(serverKeysOf(table, input::KC_SPACE), std::vector<int>{X_SPACE});
        EXPECT_EQ(table.gameKey(-1), -1);
        EXPECT_EQ(table.gameKey(input::KeyTable::CODES), -1);
    }
}

// Records what reaches the game: "+K" a press, "-K" a release.
struct Passed : input::KeyListener {
    std::vector<std::string> seen;
    void keyClicked(input::KeyEvent*) override {}
    void keyPressed(input::KeyEvent* e) override { seen.push_back("+" + std::to_string(e->getKey())); }
    void keyReleased(input::KeyEvent* e) override { seen.push_back("-" + std::to_string(e->getKey())); }
};

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// Frames of a keyboard as the window keyboard runs them, the check against
// the server first: what the server holds during the frame, what the
// keyboard library reports in it ("+K" a press, "-K" a release of library
// code K), and what the game must get: the events passed on ("+K", "-K" by
// game key) and whether the key watched reads down afterwards.
struct Frame {
    std::set<int> serverHolds;
    std::string reports;
    std::string passed;
    bool down;
};

struct Script {
    const char* name;
    int watched;  // game key
    std::vector<Frame> frames;
};

void play(const Script& script, const input::KeyTable& table)
{
    SCOPED_TRACE(script.name);
    FakeServer server;
    input::KeyState keys(table, server);
    input::KeyTarget target;
    Passed passed;
    target.addKeyListener(&passed);
    for (std::size_t f = 0; f < script.frames.size(); ++f) {
        const Frame& frame = script.frames[f];
        SCOPED_TRACE("frame " + std::to_string(f));
        server.held = frame.serverHolds;
        passed.seen.clear();
        const int readsBefore = server.reads;
        keys.letGoOfUnheldKeys(target);
        int releases = 0;
        std::istringstream reports(frame.reports);
        for (std::string r; reports >> r;) {
            const int key = std::stoi(r.substr(1));
            if (r[0] == '+') {
                keys.press(key, 0, target);
            } else {
                keys.release(key, 0, target);
                ++releases;
            }
        }
        EXPECT_EQ(joined(passed.seen), frame.passed);
        EXPECT_EQ(keys.isKeyDown(script.watched), frame.down);
        EXPECT_LE(server.reads - readsBefore, 1 + releases) << "the server asked too often";
    }
}

TEST(KeyState, AKeyTheServerHoldsReadsDownAndOneTheServerLetGoOfReadsUp)
{
    const std::set<int> LEFT_HELD{X_LEFT}, SPACE_HELD{X_SPACE}, UP_HELD{X_UP}, NONE{};
    const Script scripts[] = {
        {"a repeat's release and press reported in two reads",
         input::KC_LEFT,
         {{LEFT_HELD, "+203", "+203", true},
          {LEFT_HELD, "-203", "", true},
          {LEFT_HELD, "+203", "", true},
          {LEFT_HELD, "-203 +203", "", true},
          {NONE, "-203", "-203", false}}},
        {"a release no press follows, as a window may be sent one",
         input::KC_LEFT,
         {{LEFT_HELD, "+203", "+203", true},
          {LEFT_HELD, "-203", "", true},
          {LEFT_HELD, "", "", true},
          {LEFT_HELD, "", "", true},
          {NONE, "-203", "-203", false}}},
        // A release reaching the game would arm a tapped shot in place of
        // the held kind, or end the shots.
        {"space held while stray releases come",
         input::KC_SPACE,
         {{SPACE_HELD, "+57", "+57", true},
          {SPACE_HELD, "-57", "", true},
          {SPACE_HELD, "-57 +57", "", true},
          {SPACE_HELD, "-57", "", true},
          {NONE, "-57", "-57", false}}},
        {"a tap within one frame",
         input::KC_SPACE,
         {{NONE, "+57 -57", "+57 -57", false}, {NONE, "", "", false}}},
        // As another program may send one to the window: the game still
        // sees it held for the frame it comes in.
        {"a press the server never held",
         input::KC_SPACE,
         {{NONE, "+57", "+57", true}, {NONE, "", "-57", false}, {NONE, "-57", "", false}}},
        {"let go while the focus was on another window, its release never reported here",
         input::KC_LEFT,
         {{LEFT_HELD, "+203", "+203", true},
          {LEFT_HELD, "", "", true},
          {NONE, "", "-203", false},
          {NONE, "", "", false},
          // A release reported after the check let go of the key adds nothing.
          {NONE, "-203", "", false},
          {LEFT_HELD, "+203", "+203", true}}},
        {"a menu key held down acts once",
         input::KC_UP,
         {{UP_HELD, "+200", "+200", true},
          {UP_HELD, "-200", "", true},
          {UP_HELD, "+200 -200", "", true},
          {UP_HELD, "+200", "", true},
          {NONE, "-200", "-200", false}}},
        // No server key known behind library code 1: its reports are taken
        // as they come.
        {"a key the server cannot be asked about",
         1,
         {{NONE, "+1", "+1", true}, {NONE, "", "", true}, {NONE, "-1", "-1", false}}},
    };
    const input::KeyTable table = US.table();
    for (const Script& script : scripts)
        play(script, table);
}

TEST(KeyState, OnAFrenchLayoutTheKeyThatTypesPeriodTurnsAndIsWatchedOnTheServer)
{
    const std::set<int> PERIOD_HELD{X_COMMA_KEY}, COMMA_HELD{X_M_KEY}, NONE{};
    // Library code 39 is the ';' key: shifted, it types '.'.
    const Script scripts[] = {
        {"period held, then let go", input::KC_PERIOD,
         {{PERIOD_HELD, "+39", "+52", true}, {PERIOD_HELD, "-39", "", true}, {NONE, "-39", "-52", false}}},
        {"period let go outside the window", input::KC_PERIOD,
         {{PERIOD_HELD, "+39", "+52", true}, {NONE, "", "-52", false}}},
        {"comma held, then let go", input::KC_COMMA,
         {{COMMA_HELD, "+51", "+51", true}, {COMMA_HELD, "-51", "", true}, {NONE, "-51", "-51", false}}},
    };
    const input::KeyTable table = FRENCH.table();
    for (const Script& script : scripts)
        play(script, table);
}

TEST(KeyState, TheServerIsAskedOnlyWhileAKeyIsHeldOrAReleaseComes)
{
    FakeServer server;
    input::KeyState keys(US.table(), server);
    input::KeyTarget target;
    for (int frame = 0; frame < 10; ++frame)
        keys.letGoOfUnheldKeys(target);
    EXPECT_EQ(server.reads, 0);
    server.held = {X_LEFT, X_SPACE};
    keys.press(input::KC_LEFT, 0, target);
    keys.press(input::KC_SPACE, ' ', target);
    for (int frame = 0; frame < 10; ++frame)
        keys.letGoOfUnheldKeys(target);
    EXPECT_EQ(server.reads, 10) << "one read a frame for all held keys";
}

} // namespace

namespace {

// Opening the keyboard where there is no display fails inside OIS after its
// input system was made; over many attempts nothing may pile up.
TEST(WindowKeyboard, FailedOpensLeaveNoInputSystemBehind)
{
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    auto attempt = [] {
        try {
            input::openWindowKeyboard(12345);
        } catch (...) {
            return true;
        }
        return false;
    };
    ASSERT_TRUE(attempt()) << "opening a keyboard without a display should fail";
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 200; ++i)
        attempt();
    const std::size_t after = mallinfo2().uordblks;
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_LT(after, before + 4096) << "grew by " << (after - before) << " bytes";
}

} // namespace
