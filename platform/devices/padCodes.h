#pragma once
// A game controller's buttons as key codes of their own, and the key each
// screen takes a button for. The codes start above every keyboard code, so
// a screen can tell a controller's button from any key. Knows no SDL: the
// screens and the name entry use these codes too.
#include <cstdint>

namespace input {

enum PadCode {
    PAD_A = 256, // the bottom face button
    PAD_B,       // the right face button
    PAD_X,       // the left face button
    PAD_Y,       // the top face button
    PAD_BACK,
    PAD_START,
    PAD_LEFT_SHOULDER,
    PAD_RIGHT_SHOULDER,
    // The D-pad and the left stick: one code per direction, held while
    // either holds it.
    PAD_UP,
    PAD_DOWN,
    PAD_LEFT,
    PAD_RIGHT,
    PAD_END,
};

constexpr int PAD_FIRST = PAD_A;
constexpr int PAD_CODES = PAD_END - PAD_FIRST;
// Every key code a screen can be given: the keyboard's, then the pad's.
constexpr int ALL_KEY_CODES = PAD_END;

// The set of pad codes held, one bit per code from PAD_FIRST on.
using PadButtons = std::uint32_t;
static_assert(PAD_CODES <= 32, "a pad's buttons fit one word");
constexpr PadButtons padBit(int padCode) { return PadButtons(1) << (padCode - PAD_FIRST); }

// Which screen reads the controller: each gives the buttons its own keys.
enum class PadScreen {
    Play,      // playing, and paused
    Menu,      // the main menu
    Info,      // help, credits and the high scores: any key leaves
    EndScreen, // the end of a game, when no name is asked for
    NameEntry, // the end of a game, typing a name
};

struct PadKey {
    int key;      // the key code the screen is given; 0 for none
    bool repeats; // held, it is pressed again as a held key repeats
};

// The key a screen takes a pad code for ({0, false} for a button the screen
// does not use, and for anything that is no pad code).
PadKey padKeyFor(PadScreen screen, int padCode);

// The repeat of a held key that repeats: the first after the delay, then
// one every interval, as a keyboard's.
constexpr int PAD_REPEAT_DELAY_MS = 400;
constexpr int PAD_REPEAT_INTERVAL_MS = 80;

} // namespace input
