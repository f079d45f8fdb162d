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
//
// A frame hands over every change of the buttons it saw, in order, as the
// keyboard's events come: a button let go and pressed again within one
// frame is a release and a second press. A press counts for at least one
// frame: a button pressed and let go within one frame is let go in the
// next, so a screen that reads held keys sees a tap once.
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

    // The pad codes held on any controller after each change of the frame,
    // in order (the last: held now): presses and releases on the edges,
    // and the repeats that are due by nowMs, to the listener. `keyboard`,
    // when given, is asked whether it holds a key already.
    void update(const PadButtons* steps, int count, int nowMs, KeyListener& to,
                const InputReader* keyboard = nullptr);
    // A frame that saw no change but the held codes.
    void update(PadButtons held, int nowMs, KeyListener& to, const InputReader* keyboard = nullptr)
    {
        update(&held, 1, nowMs, to, keyboard);
    }

    // Whether any controller holds a button that is this key now.
    bool isDown(int key) const { return key >= 0 && key < ALL_KEY_CODES && holders[std::size_t(key)] > 0; }

private:
    // One change: presses before releases.
    void step(PadScreen screen, PadButtons held, int nowMs, KeyListener& to, const InputReader* keyboard);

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
