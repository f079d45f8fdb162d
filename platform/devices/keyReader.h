#pragma once
// The game keys from the keyboard's own events: presses and releases of the
// server's keys (X keycodes) with the group and level they came in, the
// keyboard focus coming and going, and typed characters.
//
// A key is the game key it was pressed as until it is let go, whatever
// group is in use by then. A press counts for at least one frame: a key
// pressed and let go between two frames reads held in the frame after, so
// a tap fires once. Repeats of a held key add nothing. The characters a key
// types follow its press; a key held back from typing (see
// holdBackHeldKeys) types nothing until it is let go and pressed again.
//
// Knows no X: the window's event pump feeds it.
#include <array>
#include <cstdint>

#include "platform/devices/keyTable.h"
#include "platform/devices/keyboard.h"

namespace input {

// The server's keys held at a moment, a bit a key (XQueryKeymap's form).
using HeldKeys = std::array<char, 32>;

class KeyReader : public InputReader {
public:
    void setTable(const KeyTable& t) { table = t; }
    // Where the events go; none: they only change the held keys.
    void setTarget(KeyTarget* t) { target = t; }

    // Before the frame's events: presses of the frame before stop counting
    // for keys let go since.
    void beginFrame();

    void press(int serverKey, int group, int level);
    // The keyboard let the key go.
    void release(int serverKey);
    // A release another program sent the window (X's send_event), which the
    // keyboard did not make: while the keyboard still holds the key it is
    // no release, and the key stays held until the keyboard lets it go or
    // the focus leaves. A key the keyboard no longer holds (pressed by a
    // sent press too, or its own release still on the way) is let go.
    void sentRelease(int serverKey, const HeldKeys& keyboard);
    // The window lost the keyboard: it sees no release from now on, so
    // every key is let go.
    void focusOut();
    // The window has the keyboard again: the keys the server holds now
    // are pressed, in the group and level in use, and any other let go.
    void focusIn(const HeldKeys& held, int group, int level);
    // A character typed, passed on as a press of KC_UNASSIGNED, unless
    // the last key pressed is held back.
    void text(unsigned int character);
    // The keys held now type nothing, their repeats neither, until they
    // are let go and pressed again: a key held from one screen does not
    // type into the next.
    void holdBackHeldKeys();

    // Held, or pressed since the last frame began.
    bool isKeyDown(int key) const override;
    // The game key a server key was pressed as; KC_UNASSIGNED while it is up.
    int heldAs(int serverKey) const;

private:
    static constexpr int KEYS = KeyTable::KEYS;
    void releaseHeld(int serverKey);

    KeyTable table;
    KeyTarget* target = nullptr;
    std::array<std::uint8_t, KEYS> pressedAs{};  // by server key; see NO_GAME_KEY
    std::array<std::uint8_t, KEYS> holders{};    // by game key: server keys holding it
    std::array<bool, KEYS> latched{};            // by game key: pressed this frame
    std::array<bool, KEYS> heldBack{};           // by server key: types nothing
    int lastPressed = -1;                        // the server key the next text comes from
};

} // namespace input
