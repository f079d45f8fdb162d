// Typing a name at the end of a game.
#include "app/NameEntry.h"

#include "platform/devices/keyboard.h"
#include "tests/devices/virtual_pad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Key codes of letters as the keyboard reports them, with their characters.
const int KC_A = 30, KC_B = 48, KC_1 = 2;

NameKey type(std::string& name, int key, char c) { return nameEntryKey(name, key, static_cast<unsigned char>(c)); }

} // namespace

TEST(NameEntryTest, TypingBackspaceAndTheEightCharacterLimit)
{
    std::string name;
    EXPECT_EQ(nameEntryKey(name, input::KC_BACK, 8), NameKey::IGNORED); // nothing to erase
    EXPECT_EQ(type(name, KC_A, 'a'), NameKey::CHANGED);
    EXPECT_EQ(type(name, KC_B, 'B'), NameKey::CHANGED);
    EXPECT_EQ(type(name, KC_1, '1'), NameKey::CHANGED);
    EXPECT_EQ(shownName(name), "aB1_");
    EXPECT_EQ(nameEntryKey(name, input::KC_BACK, 8), NameKey::CHANGED);
    EXPECT_EQ(name, "aB");
    for (int i = 0; i < 10; ++i)
        type(name, KC_A, 'x');
    EXPECT_EQ(name, "aBxxxxxx");
    EXPECT_EQ(type(name, KC_A, 'y'), NameKey::IGNORED);
    EXPECT_EQ(name.size(), HIGH_SCORE_NAME_MAX);
    EXPECT_EQ(nameEntryKey(name, input::KC_RETURN, '\r'), NameKey::DONE);
    EXPECT_EQ(name, "aBxxxxxx");
}

TEST(NameEntryTest, KeysThatTypeNoPrintableCharacterAreIgnored)
{
    std::string name = "ab";
    const struct {
        int key;
        unsigned character;
    } keys[] = {{input::KC_SPACE, ' '}, {input::KC_UP, 0}, {input::KC_LEFT, 0}, {15, '\t'}, {input::KC_ESCAPE, 27}, {83, 127}};
    for (const auto& k : keys)
        EXPECT_EQ(nameEntryKey(name, k.key, k.character), NameKey::IGNORED) << k.key;
    EXPECT_EQ(name, "ab");
}

namespace {

struct Step {
    int key;
    unsigned character;
    NameKey result;
    const char* shown;
};

// Runs the steps from an empty entry; returns the name.
std::string run(const std::vector<Step>& steps, std::string name = "")
{
    char atCursor = ' ';
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        EXPECT_EQ(nameEntryKey(name, atCursor, s.key, s.character), s.result) << "step " << i;
        EXPECT_EQ(shownName(name, atCursor), s.shown) << "step " << i;
    }
    return name;
}

} // namespace

TEST(NameEntryTest, AControllerTurnsTheCharacterAtTheCursorKeepsAndErasesIt)
{
    using namespace input;
    const auto C = NameKey::CHANGED;
    const auto I = NameKey::IGNORED;
    const std::string name = run({
        {PAD_UP, 0, C, "A"},
        {PAD_UP, 0, C, "B"},
        {PAD_DOWN, 0, C, "A"},
        {PAD_DOWN, 0, C, "_"}, // the blank before A
        {PAD_DOWN, 0, C, "9"}, // round to the digits' end
        {PAD_RIGHT, 0, C, "9_"},
        {PAD_A, 0, I, "9_"}, // the blank is no character to keep
        {PAD_RIGHT, 0, I, "9_"},
        {PAD_UP, 0, C, "9A"},
        {PAD_UP, 0, C, "9B"},
        {PAD_A, 0, C, "9B_"},
        {PAD_UP, 0, C, "9BA"},
        {PAD_B, 0, C, "9B_"},  // what the cursor shows goes first,
        {PAD_LEFT, 0, C, "9_"}, // then the name's last character
        {PAD_UP, 0, C, "9A"},
        {30, 'x', C, "9x_"}, // typed, it takes the cursor's place
        {PAD_UP, 0, C, "9xA"},
        {KC_BACK, 8, C, "9x_"}, // Backspace erases as B does
        {PAD_DOWN, 0, C, "9x9"},
        {KC_RETURN, '\r', NameKey::DONE, "9x9_"}, // Start: entered with it
    });
    EXPECT_EQ(name, "9x9");

    // The whole round: A-Z, 0-9, the blank.
    std::string turnedThrough;
    std::string empty;
    char atCursor = ' ';
    for (int i = 0; i < 37; ++i) {
        nameEntryKey(empty, atCursor, PAD_UP, 0);
        turnedThrough += atCursor;
    }
    EXPECT_EQ(turnedThrough, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
}

TEST(NameEntryTest, AControllerFillsTheNameToItsLimitAndNoFurther)
{
    using namespace input;
    std::string name = "ABCDEFG";
    char atCursor = ' ';
    EXPECT_EQ(nameEntryKey(name, atCursor, PAD_UP, 0), NameKey::CHANGED);
    EXPECT_EQ(nameEntryKey(name, atCursor, PAD_A, 0), NameKey::CHANGED);
    EXPECT_EQ(name, "ABCDEFGA");
    // Full: no place to turn a character in, nor to type one.
    EXPECT_EQ(nameEntryKey(name, atCursor, PAD_UP, 0), NameKey::IGNORED);
    EXPECT_EQ(nameEntryKey(name, atCursor, PAD_DOWN, 0), NameKey::IGNORED);
    EXPECT_EQ(nameEntryKey(name, atCursor, 30, 'a'), NameKey::IGNORED);
    EXPECT_EQ(shownName(name, atCursor), "ABCDEFGA_");
    EXPECT_EQ(nameEntryKey(name, atCursor, PAD_B, 0), NameKey::CHANGED);
    EXPECT_EQ(name, "ABCDEFG");
    // The last place: Return keeps the character at the cursor.
    nameEntryKey(name, atCursor, PAD_DOWN, 0);
    EXPECT_EQ(nameEntryKey(name, atCursor, KC_RETURN, '\r'), NameKey::DONE);
    EXPECT_EQ(name, "ABCDEFG9");
    EXPECT_TRUE(highScoreNameFits(name));
}

namespace {

// The end screen's name entry as the game drives it: key presses from the
// keyboard and the controllers into one entry.
struct Entry : input::KeyListener {
    std::string name;
    char atCursor = ' ';
    int done = 0;
    void keyPressed(input::KeyEvent* e) override
    {
        if (nameEntryKey(name, atCursor, e->getKey(), e->getKeyChar()) == NameKey::DONE)
            ++done;
    }
    void keyReleased(input::KeyEvent*) override {}
    void keyClicked(input::KeyEvent*) override {}
    std::string shown() const { return shownName(name, atCursor); }
};

} // namespace

TEST(NameEntryTest, TypedByAVirtualController)
{
    padtest::JoystickLayer layer;
    ASSERT_TRUE(layer.up);
    input::GameControllers pads("");
    padtest::VirtualPad pad;
    pads.setScreen(input::PadScreen::NameEntry);
    Entry entry;
    int now = 0;
    padtest::frame(pads, now, entry);
    // A push of a button: held for a frame, then let go.
    const auto push = [&](int button) {
        pad.hold(button);
        padtest::frame(pads, now += 16, entry);
        pad.letGo(button);
        padtest::frame(pads, now += 16, entry);
    };
    push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(entry.shown(), "B");
    push(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(entry.shown(), "B_");
    // Held down: a step, then the repeat after 400 ms and every 80 ms.
    pad.hold(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const int held = now += 16;
    for (const int t : {0, 399, 400, 480, 560})
        padtest::frame(pads, held + t, entry);
    now = held + 560;
    pad.letGo(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    padtest::frame(pads, now += 16, entry);
    EXPECT_EQ(entry.shown(), "B6"); // from the blank: 9, 8, 7, 6
    push(SDL_CONTROLLER_BUTTON_A);
    push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    push(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(entry.shown(), "B6_");
    push(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(entry.shown(), "B_");
    // The keyboard types at the same time.
    input::KeyEvent typed(30, 'a');
    entry.keyPressed(&typed);
    push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(entry.shown(), "BaA");
    EXPECT_EQ(entry.done, 0);
    push(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(entry.done, 1);
    EXPECT_EQ(entry.name, "BaA");
}

// Return before any name: the login name as the table can keep it, read
// back as itself, or the row that waits for a name.
TEST(NameEntryTest, TheDefaultNameIsTheLoginNameAsTheTableCanHoldIt)
{
    const struct {
        std::string login;
        std::string name;
    } cases[] = {
        {"kim", "kim"},
        {"kimberly", "kimberly"},            // exactly the limit
        {"zaphod.beeblebrox", "zaphod.b"},   // cut
        {"ann lee", "ann_lee"},              // the blank would split the entry
        {"a\tb\nc\rd\ve\ff", "a_b_c_d_"},    // every separator the table reads, then cut
        {"abcdefgh ", "abcdefgh"},           // a blank past the cut goes with it
        {" ", "_"},
        {"", "___"},                         // no login name: the row waits for one
        {"___", "___"},
        {"J\xc3\xbcrgen_x", "J\xc3\xbcrgen_"}, // a whole character within the limit
        {"Jo\xc3\xabl-t\xc3\xa9", "Jo\xc3\xabl-t"},  // never half of one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.login));
        const std::string name = defaultPlayerName(c.login);
        EXPECT_EQ(name, c.name);
        EXPECT_LE(name.size(), HIGH_SCORE_NAME_MAX);
        EXPECT_TRUE(highScoreNameFits(name) || name == HIGH_SCORE_PLACEHOLDER);
    }
}
