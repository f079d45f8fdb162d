#include "platform/devices/keyState.h"

namespace input {
namespace {

// Latin-1 symbols have the character's own code as their keysym.
constexpr unsigned long COMMA_SYMBOL = ',';
constexpr unsigned long PERIOD_SYMBOL = '.';

bool isCode(int key) { return key >= 0 && key < KeyTable::CODES; }

} // namespace

KeyTable::KeyTable()
{
    for (int c = 0; c < CODES; ++c)
        game[std::size_t(c)] = std::uint8_t(c);
}

KeyTable KeyTable::fromLayout(int firstKey, int keyCount, int perKey, const unsigned long* symbols,
                              const std::array<unsigned long, CODES>& libraryNames)
{
    KeyTable table;
    auto level = [&](int key, int l) { return symbols[std::size_t((key - firstKey) * perKey + l)]; };
    // The server's first four symbols of a key are what it types with and
    // without Shift in the first two groups; the rest need AltGr and the
    // like, where some layouts put ',' or '.' on letters. Those count only
    // on a layout that has the symbol nowhere else.
    const int shiftLevels = perKey < 4 ? perKey : 4;
    auto levelsFor = [&](unsigned long symbol) {
        for (int key = firstKey; key < firstKey + keyCount; ++key)
            for (int l = 0; l < shiftLevels; ++l)
                if (level(key, l) == symbol)
                    return shiftLevels;
        return perKey;
    };
    const int commaLevels = levelsFor(COMMA_SYMBOL), periodLevels = levelsFor(PERIOD_SYMBOL);
    for (int code = 0; code < CODES; ++code) {
        const unsigned long name = libraryNames[std::size_t(code)];
        if (name == 0)
            continue;
        // The library reads a key by its unshifted symbol: these server keys
        // are the ones it reports as `code`.
        int gameKey = code;
        for (int key = firstKey; key < firstKey + keyCount; ++key) {
            if (level(key, 0) != name)
                continue;
            for (int l = 0; l < perKey; ++l) {
                if (level(key, l) == COMMA_SYMBOL && l < commaLevels) {
                    gameKey = KC_COMMA;
                    break;
                }
                if (level(key, l) == PERIOD_SYMBOL && l < periodLevels) {
                    gameKey = KC_PERIOD;
                    break;
                }
            }
        }
        table.game[std::size_t(code)] = std::uint8_t(gameKey);
        for (int key = firstKey; key < firstKey + keyCount; ++key)
            if (level(key, 0) == name)
                table.addServerKey(gameKey, key);
    }
    return table;
}

void KeyTable::addServerKey(int gameKey, int serverKey)
{
    std::uint8_t& count = keyCount[std::size_t(gameKey)];
    if (count < MAX_SERVER_KEYS && serverKey >= 0 && serverKey < CODES)
        keys[std::size_t(gameKey)][count++] = std::uint8_t(serverKey);
}

int KeyTable::gameKey(int libraryKey) const { return isCode(libraryKey) ? game[std::size_t(libraryKey)] : -1; }

int KeyTable::serverKeyCount(int gameKey) const { return isCode(gameKey) ? keyCount[std::size_t(gameKey)] : 0; }

void KeyState::press(int libraryKey, unsigned int character, KeyTarget& target)
{
    const int key = table.gameKey(libraryKey);
    // A held key's repeat, and a second key of the same game key, add
    // nothing: a menu key held down acts once.
    if (key < 0 || down[std::size_t(key)])
        return;
    down[std::size_t(key)] = true;
    target.firePressed(key, character);
}

void KeyState::release(int libraryKey, unsigned int character, KeyTarget& target)
{
    const int key = table.gameKey(libraryKey);
    // Already let go by the frame's check, or pressed before the window had
    // the keyboard: the game never saw this key down.
    if (key < 0 || !down[std::size_t(key)])
        return;
    if (table.serverKeyCount(key) > 0) {
        server.read();
        if (serverHolds(key))
            return;
    }
    down[std::size_t(key)] = false;
    target.fireReleased(key, character);
}

void KeyState::letGoOfUnheldKeys(KeyTarget& target)
{
    bool read = false;
    for (int key = 0; key < KeyTable::CODES; ++key) {
        if (!down[std::size_t(key)] || table.serverKeyCount(key) == 0)
            continue;
        if (!read) {
            server.read();
            read = true;
        }
        if (!serverHolds(key)) {
            down[std::size_t(key)] = false;
            // The library reports releases with no character either.
            target.fireReleased(key, 0);
        }
    }
}

bool KeyState::isKeyDown(int key) const { return isCode(key) && down[std::size_t(key)]; }

bool KeyState::serverHolds(int gameKey) const
{
    const int count = table.serverKeyCount(gameKey);
    if (count == 0)
        return true;
    for (int i = 0; i < count; ++i)
        if (server.isDown(table.serverKey(gameKey, i)))
            return true;
    return false;
}

} // namespace input
