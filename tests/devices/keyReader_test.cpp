#include "platform/devices/keyReader.h"
#include "tests/devices/xkbcommonLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace input;

constexpr int X_P = 33, X_M = 58, X_COMMA = 59, X_SPACE = 65, X_LEFT = 113, X_KP_LEFT = 83;
constexpr int US = 1, FRENCH = 0;  // the groups of "fr,us"

struct Recorder : KeyListener {
    std::vector<std::string> seen;
    void keyClicked(KeyEvent*) override {}
    void keyPressed(KeyEvent* e) override
    {
        seen.push_back("pressed " + std::to_string(e->getKey()) +
                       (e->getKeyChar() ? " '" + std::string(1, char(e->getKeyChar())) + "'" : ""));
    }
    void keyReleased(KeyEvent* e) override { seen.push_back("released " + std::to_string(e->getKey())); }
};

// The reader as the window feeds it, on "fr,us", its events going to a
// recording listener.
class KeyReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const XkbcommonLayout layout("fr,us");
        ASSERT_TRUE(layout.ok());
        reader.setTable(KeyTable::fromLayout(layout));
        target.addKeyListener(&events);
        reader.setTarget(&target);
    }
    std::vector<std::string> take() { return std::exchange(events.seen, {}); }

    KeyReader reader;
    KeyTarget target;
    Recorder events;
};

const std::string PRESSED_P = "pressed " + std::to_string(KC_P), RELEASED_P = "released " + std::to_string(KC_P);

TEST_F(KeyReaderTest, EveryPressCountsAndRepeatsOfAHeldKeyAddNothing)
{
    // Down, up and down again within one frame: two presses (two pause
    // toggles), and the key reads held.
    reader.beginFrame();
    reader.press(X_P, US, 0);
    reader.release(X_P);
    reader.press(X_P, US, 0);
    EXPECT_EQ(take(), (std::vector<std::string>{PRESSED_P, RELEASED_P, PRESSED_P}));
    EXPECT_TRUE(reader.isKeyDown(KC_P));
    // The server repeats the held key: presses with no release between.
    for (int i = 0; i < 20; ++i)
        reader.press(X_P, US, 0);
    EXPECT_TRUE(take().empty());
    reader.release(X_P);
    EXPECT_EQ(take(), (std::vector<std::string>{RELEASED_P}));
    // A release of a key that was never down passes nothing on.
    reader.release(X_P);
    reader.release(X_SPACE);
    EXPECT_TRUE(take().empty());
}

TEST_F(KeyReaderTest, AKeyTappedBetweenTwoFramesReadsHeldForOneFrame)
{
    reader.beginFrame();
    EXPECT_FALSE(reader.isKeyDown(KC_SPACE));
    reader.press(X_SPACE, US, 0);
    reader.release(X_SPACE);
    EXPECT_TRUE(reader.isKeyDown(KC_SPACE)) << "the frame after the tap";
    reader.beginFrame();
    EXPECT_FALSE(reader.isKeyDown(KC_SPACE)) << "the frame after that";
    // Held across frames it stays down until let go.
    reader.press(X_SPACE, US, 0);
    reader.beginFrame();
    reader.beginFrame();
    EXPECT_TRUE(reader.isKeyDown(KC_SPACE));
    reader.release(X_SPACE);
    reader.beginFrame();
    EXPECT_FALSE(reader.isKeyDown(KC_SPACE));
}

TEST_F(KeyReaderTest, AKeyHeldAcrossASwitchOfGroupStaysTheKeyItWasPressedAs)
{
    // M's key types ',' in the French group and 'm' in the US one.
    reader.press(X_M, FRENCH, 0);
    EXPECT_TRUE(reader.isKeyDown(KC_COMMA));
    EXPECT_EQ(reader.heldAs(X_M), KC_COMMA);
    // Its repeats come in the US group now: still the turn, still held.
    reader.press(X_M, US, 0);
    reader.beginFrame();
    EXPECT_TRUE(reader.isKeyDown(KC_COMMA));
    reader.release(X_M);
    reader.beginFrame();
    EXPECT_FALSE(reader.isKeyDown(KC_COMMA));
    // Pressed anew in the US group it is no game key, and stays none when
    // its repeats come in the French group; the key in ','s US place is
    // the turn there.
    reader.press(X_M, US, 0);
    reader.press(X_M, FRENCH, 0);
    EXPECT_FALSE(reader.isKeyDown(KC_COMMA));
    EXPECT_EQ(reader.heldAs(X_M), KC_UNASSIGNED);
    reader.release(X_M);
    reader.press(X_M, FRENCH, 0);
    EXPECT_TRUE(reader.isKeyDown(KC_COMMA));
    reader.release(X_M);
    reader.beginFrame();
    EXPECT_FALSE(reader.isKeyDown(KC_COMMA));
    reader.press(X_COMMA, US, 1);
    EXPECT_TRUE(reader.isKeyDown(KC_COMMA));
}

TEST_F(KeyReaderTest, TwoKeysOfOneGameKeyReadHeldUntilBothAreLetGo)
{
    // ',' from the French and the US place at once (a group switched
    // between the presses): one press, one release.
    reader.press(X_M, FRENCH, 0);
    reader.press(X_COMMA, US, 0);
    reader.release(X_M);
    reader.beginFrame();
    EXPECT_TRUE(reader.isKeyDown(KC_COMMA));
    reader.release(X_COMMA);
    reader.beginFrame();
    EXPECT_FALSE(reader.isKeyDown(KC_COMMA));
    const std::string comma = std::to_string(KC_COMMA);
    EXPECT_EQ(take(), (std::vector<std::string>{"pressed " + comma, "released " + comma}));
}

TEST_F(KeyReaderTest, TheFocusLetsGoOfEveryKeyAndBringsBackTheKeysStillHeld)
{
    reader.press(X_LEFT, US, 0);
    reader.press(X_SPACE, US, 0);
    take();
    // Away: the window sees no releases, so every key goes up.
    reader.focusOut();
    reader.beginFrame();
    EXPECT_FALSE(reader.isKeyDown(KC_LEFT));
    EXPECT_FALSE(reader.isKeyDown(KC_SPACE));
    EXPECT_EQ(take().size(), 2u);
    // Back: LEFT was let go elsewhere and stays up; SPACE is still held,
    // and P was pressed elsewhere and is held: both are pressed.
    HeldKeys held{};
    auto hold = [&held](int key) { held[std::size_t(key / 8)] = char(held[std::size_t(key / 8)] | (1 << (key % 8))); };
    hold(X_SPACE);
    hold(X_P);
    hold(X_KP_LEFT);  // no game key
    reader.focusIn(held, US, 0);
    EXPECT_FALSE(reader.isKeyDown(KC_LEFT));
    EXPECT_TRUE(reader.isKeyDown(KC_SPACE));
    EXPECT_TRUE(reader.isKeyDown(KC_P));
    EXPECT_EQ(take(), (std::vector<std::string>{PRESSED_P, "pressed " + std::to_string(KC_SPACE)}));
    // Their releases come as any other.
    reader.release(X_P);
    EXPECT_EQ(take(), (std::vector<std::string>{RELEASED_P}));
    // A focus-in with a key already known held, and one let go while away
    // with no focus-out seen: the first stays as it is, the second goes up.
    reader.press(X_LEFT, US, 0);
    take();
    HeldKeys onlySpace{};
    onlySpace[std::size_t(X_SPACE / 8)] = char(1 << (X_SPACE % 8));
    reader.focusIn(onlySpace, US, 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"released " + std::to_string(KC_LEFT)}));
    EXPECT_TRUE(reader.isKeyDown(KC_SPACE));
}

TEST_F(KeyReaderTest, AReleaseSentByAnotherProgramLetsGoOnlyOfAKeyTheKeyboardNoLongerHolds)
{
    HeldKeys keyboard{};
    auto hold = [&keyboard](int key, bool down) {
        char& byte = keyboard[std::size_t(key / 8)];
        byte = char(down ? byte | (1 << (key % 8)) : byte & ~(1 << (key % 8)));
    };
    const std::string left = std::to_string(KC_LEFT);
    // LEFT held on the keyboard through eight sent releases and the frames
    // between them: still held, and the game hears of none of them.
    reader.press(X_LEFT, US, 0);
    hold(X_LEFT, true);
    take();
    for (int i = 0; i < 8; ++i) {
        reader.beginFrame();
        reader.sentRelease(X_LEFT, keyboard);
        EXPECT_TRUE(reader.isKeyDown(KC_LEFT)) << "after sent release " << i + 1;
    }
    EXPECT_TRUE(take().empty());
    // The keyboard's own release lets it go.
    hold(X_LEFT, false);
    reader.release(X_LEFT);
    EXPECT_EQ(take(), (std::vector<std::string>{"released " + left}));
    // Held again, then the keyboard let go of it before the sent release
    // was read, its own release still on the way: the key goes up at the
    // sent one, and the keyboard's finds nothing more to let go.
    reader.press(X_LEFT, US, 0);
    reader.sentRelease(X_LEFT, keyboard);
    reader.release(X_LEFT);
    EXPECT_EQ(take(), (std::vector<std::string>{"pressed " + left, "released " + left}));
    // A press sent by a program, which the keyboard never held: its sent
    // release lets go, so a tapped key does not stay down.
    reader.press(X_P, US, 0);
    reader.sentRelease(X_P, keyboard);
    reader.beginFrame();
    EXPECT_FALSE(reader.isKeyDown(KC_P));
    EXPECT_EQ(take(), (std::vector<std::string>{PRESSED_P, RELEASED_P}));
    // Kept held through a sent release, a key still goes up when the focus
    // leaves the window; a sent release of a key never pressed is nothing.
    reader.press(X_SPACE, US, 0);
    hold(X_SPACE, true);
    reader.sentRelease(X_SPACE, keyboard);
    reader.sentRelease(X_COMMA, keyboard);
    reader.focusOut();
    reader.beginFrame();
    EXPECT_FALSE(reader.isKeyDown(KC_SPACE));
    const std::string space = std::to_string(KC_SPACE);
    EXPECT_EQ(take(), (std::vector<std::string>{"pressed " + space, "released " + space}));
}

TEST_F(KeyReaderTest, TypedCharactersComeAsPressesOfNoGameKey)
{
    reader.text('k');
    EXPECT_EQ(take(), (std::vector<std::string>{"pressed 0 'k'"}));
    EXPECT_FALSE(reader.isKeyDown(KC_UNASSIGNED));
    // Without a target only the held keys change.
    reader.setTarget(nullptr);
    reader.text('x');
    reader.press(X_P, US, 0);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(reader.isKeyDown(KC_P));
}

// The window feeds a key's press, then the text it types (repeats too).
// Keys held back when a screen that takes typing comes type nothing, their
// repeats neither, until let go and pressed again; other keys type.
TEST_F(KeyReaderTest, AHeldBackKeyTypesNothingUntilLetGoAndPressedAgain)
{
    const auto typed = [&](int serverKey, char c) {
        reader.press(serverKey, US, 0);
        reader.text(static_cast<unsigned char>(c));
    };
    typed(X_COMMA, ',');  // a turn key as the last life goes
    typed(X_M, 'm');      // no game key, held too
    take();
    reader.holdBackHeldKeys();
    for (int i = 0; i < 5; ++i)
        typed(X_COMMA, ',');
    typed(X_M, 'm');
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(reader.isKeyDown(KC_COMMA)) << "still a held game key";
    // Another key pressed meanwhile types, and the held one repeats no more
    // (the server repeats the last key pressed).
    typed(X_P, 'p');
    reader.release(X_P);
    EXPECT_EQ(take(), (std::vector<std::string>{PRESSED_P, "pressed 0 'p'", RELEASED_P}));
    // Let go and pressed again, each types as any key.
    reader.release(X_COMMA);
    reader.release(X_M);
    take();
    typed(X_COMMA, ',');
    typed(X_COMMA, ',');
    typed(X_M, 'm');
    EXPECT_EQ(take(), (std::vector<std::string>{"pressed " + std::to_string(KC_COMMA), "pressed 0 ','",
                                                "pressed 0 ','", "pressed 0 'm'"}));
    // Text with no key before it (an input method's) is typed.
    reader.release(X_COMMA);
    reader.release(X_M);
    take();
    reader.holdBackHeldKeys();
    reader.text('k');
    EXPECT_EQ(take(), (std::vector<std::string>{"pressed 0 'k'"}));
}

} // namespace
