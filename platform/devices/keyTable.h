#pragma once
// Which game key each key of the keyboard is, in each group of the layout.
// A game key is the key that types its symbol in the group in use (',' '.'
// 'p' 'o' on any level; the arrows, space, Return, Escape and Backspace by
// their own symbols), so the keys follow a switch of group at once. Where
// the group has no key for ',' '.' 'p' or 'o' (a Cyrillic group has no 'p'),
// the key in that symbol's place on a US keyboard is the game key.
//
// Knows no X: the layout comes through LayoutSymbols.
#include <array>
#include <cstdint>

namespace input {

// A keyboard layout as the display server holds it. Keys are the server's
// key numbers (X keycodes, 8..255), symbols X keysyms.
class LayoutSymbols {
public:
    virtual ~LayoutSymbols() = default;
    // The groups of the layout (1 to 4).
    virtual int groupCount() const = 0;
    // The groups the key has symbols in (0 for a key that types nothing).
    virtual int keyGroups(int key) const = 0;
    // The symbol of the key in the group (below keyGroups) at the level;
    // 0 for none.
    virtual unsigned long symbol(int key, int group, int level) const = 0;
};

class KeyTable {
public:
    static constexpr int KEYS = 256;
    static constexpr int GROUPS = 4;
    // Unshifted and with Shift: further levels (AltGr and the like) read as
    // the key without them.
    static constexpr int LEVELS = 2;

    // No key is a game key.
    KeyTable() = default;
    static KeyTable fromLayout(const LayoutSymbols& layout);

    // The game key (input::KC_*) of the key in the group at the level;
    // KC_UNASSIGNED for a key that is none, or a key, group or level out of
    // range. A group past the layout's wraps round, as the server does.
    int gameKey(int key, int group, int level) const;
    int groups() const { return groupCount; }

private:
    void fillGroup(const LayoutSymbols& layout, int group);

    int groupCount = 1;
    std::array<std::array<std::array<std::uint8_t, LEVELS>, KEYS>, GROUPS> game{};
};

} // namespace input
