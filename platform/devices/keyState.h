#pragma once
// The keys as the game sees them. The keyboard library's presses and
// releases are checked against the keys the display server holds: the
// library can report a held key's autorepeat as a release (when the
// repeat's release and press arrive in two reads, or a release comes that
// no press follows), and never reports a key let go while the keyboard
// focus was on another window. The server's key state settles both.
//
// The library names a key by its unshifted symbol, so on a layout where
// ',' or '.' takes Shift the key that types it reads as some other key;
// the table gives such keys the game's COMMA and PERIOD codes.
//
// Knows neither X nor the keyboard library: the window keyboard feeds it
// the layout and the server's key state.
#include <array>
#include <cstdint>

#include "platform/devices/keyboard.h"

namespace input {

// The display server's keys, by the server's own key numbers (X keycodes,
// 8..255).
class ServerKeys {
public:
    virtual ~ServerKeys() = default;
    // Reads which keys the server holds now (one round trip).
    virtual void read() = 0;
    // Whether the server held the key at the last read.
    virtual bool isDown(int serverKey) const = 0;
};

// Which game key each of the keyboard library's key codes is, and which
// server keys stand behind each game key. Built once, when the keyboard is
// opened; no allocation.
class KeyTable {
public:
    static constexpr int CODES = 256;
    // More server keys than this for one game key are not watched.
    static constexpr int MAX_SERVER_KEYS = 4;

    // Every code its own game key, with no server key behind it.
    KeyTable();

    // The layout as the server gives it: `perKey` symbols (X keysyms, 0 for
    // none, the unshifted level first) for each of the `keyCount` server
    // keys from `firstKey` on. `libraryNames[c]` is the symbol the keyboard
    // library names its code c by (0: the library has no such code).
    // A key that types ',' or '.', with or without Shift, is COMMA or
    // PERIOD; a key that has it on a further level only when none does.
    static KeyTable fromLayout(int firstKey, int keyCount, int perKey, const unsigned long* symbols,
                               const std::array<unsigned long, CODES>& libraryNames);

    // The game key of a library key code (the code itself, but for keys
    // that carry ',' or '.'); -1 outside the codes.
    int gameKey(int libraryKey) const;
    // How many server keys are game key k, and the i-th of them.
    int serverKeyCount(int gameKey) const;
    int serverKey(int gameKey, int i) const { return keys[std::size_t(gameKey)][std::size_t(i)]; }

private:
    void addServerKey(int gameKey, int serverKey);

    std::array<std::uint8_t, CODES> game{};
    std::array<std::uint8_t, CODES> keyCount{};
    std::array<std::array<std::uint8_t, MAX_SERVER_KEYS>, CODES> keys{};
};

class KeyState : public InputReader {
public:
    KeyState(const KeyTable& table, ServerKeys& server) : table(table), server(server) {}

    // What the keyboard library reported, passed on to the target when the
    // game is to see it.
    void press(int libraryKey, unsigned int character, KeyTarget& target);
    void release(int libraryKey, unsigned int character, KeyTarget& target);
    // Once a frame, before the library's reports: keys the game holds down
    // that the server no longer holds are let go, their release passed on.
    void letGoOfUnheldKeys(KeyTarget& target);

    // From the presses and releases passed on, by game key.
    bool isKeyDown(int key) const override;

private:
    // Whether the server held any key behind the game key at the last read;
    // true for a key with none known, whose reports are taken as they come.
    bool serverHolds(int gameKey) const;

    KeyTable table;
    ServerKeys& server;
    std::array<bool, KeyTable::CODES> down{};
};

} // namespace input
