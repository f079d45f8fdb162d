#include "platform/devices/padCodes.h"

#include "platform/devices/keyboard.h"

namespace input {

namespace {

// One row per screen, one column per pad code (in PadCode order).
struct ScreenKeys {
    PadKey keys[PAD_CODES];
};

constexpr PadKey NONE{0, false};
constexpr PadKey key(int k) { return {k, false}; }
constexpr PadKey repeating(int k) { return {k, true}; }

// Columns: A, B, X, Y, Back, Start, left shoulder, right shoulder, up, down,
// left, right.
constexpr ScreenKeys TABLE[] = {
    // Play (and its pause): the keyboard's play keys; up and down are the
    // arrows, which play leaves unused.
    {{key(KC_SPACE), NONE, NONE, key(KC_O), key(KC_ESCAPE), key(KC_P), key(KC_COMMA), key(KC_PERIOD), key(KC_UP),
      key(KC_DOWN), key(KC_LEFT), key(KC_RIGHT)}},
    // Menu: B and Back quit nothing; only Escape and "Exit" end the game.
    {{key(KC_RETURN), NONE, NONE, key(KC_O), NONE, key(KC_RETURN), NONE, NONE, repeating(KC_UP), repeating(KC_DOWN),
      NONE, NONE}},
    // Help, credits, high scores: B and Back go back as Escape does.
    {{key(KC_RETURN), key(KC_ESCAPE), NONE, NONE, key(KC_ESCAPE), key(KC_RETURN), NONE, NONE, NONE, NONE, NONE,
      NONE}},
    // The end screen: A and Start are Return.
    {{key(KC_RETURN), NONE, NONE, NONE, NONE, key(KC_RETURN), NONE, NONE, NONE, NONE, NONE, NONE}},
    // The name entry reads the controller's own codes (see NameEntry);
    // Start enters the name as Return does.
    {{key(PAD_A), key(PAD_B), NONE, NONE, NONE, key(KC_RETURN), NONE, NONE, repeating(PAD_UP), repeating(PAD_DOWN),
      repeating(PAD_LEFT), key(PAD_RIGHT)}},
};

static_assert(sizeof(TABLE) / sizeof(TABLE[0]) == int(PadScreen::NameEntry) + 1, "a row for every screen");

} // namespace

PadKey padKeyFor(PadScreen screen, int padCode)
{
    const int row = static_cast<int>(screen);
    if (row < 0 || row > int(PadScreen::NameEntry) || padCode < PAD_FIRST || padCode >= PAD_END)
        return NONE;
    return TABLE[row].keys[padCode - PAD_FIRST];
}

} // namespace input
