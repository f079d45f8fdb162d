#pragma once
// The buttons every controller holds, as key events for the screen on top.
// All controllers count as one: a code is held while any controller holds
// it, and a key is held while any code held as it is, so a key is pressed
// when the first of them goes down and let go when the last comes up, as
// two keyboards' keys would be. A held button keeps the key it was pressed
// as until it is let go, even when the screen changes meanwhile (so the
// menu's A, which chose "Play", is let go as the Return it was, not taken
// for a shot). A key held on the keyboard as well is one held key: no
// second press while the keyboard holds it, no release while it still does.
// Knows no SDL; no allocation.
#include <array>

#include "platform/devices/keyboard.h"
#include "platform/devices/padCodes.h"

namespace input {

class PadKeys {
public:
    // Which screen takes the buttons pressed from now on. A change stops the
    // repeats of held keys: they were meant for the screen that left.
    void setScreen(PadScreen screen);
    PadScreen screen() const { return current; }

    // The pad codes held this frame, on any controller: presses and releases
    // on the edges, and the repeats that are due by nowMs, to the listener.
    // `keyboard`, when given, is asked whether it holds a key already.
    void update(PadButtons held, int nowMs, KeyListener& to, const InputReader* keyboard = nullptr);

    // Whether any controller holds a button that is this key now.
    bool isDown(int key) const { return key >= 0 && key < ALL_KEY_CODES && holders[std::size_t(key)] > 0; }

private:
    PadScreen current = PadScreen::Menu;
    PadButtons down = 0;
    // The key each held code was pressed as (0: none), and when it repeats
    // next (repeatAt 0: it does not).
    std::array<int, PAD_CODES> pressedAs{};
    std::array<int, PAD_CODES> repeatAt{};
    std::array<bool, PAD_CODES> repeats{};
    // How many held codes are each key.
    std::array<int, ALL_KEY_CODES> holders{};
};

} // namespace input
