#include "platform/devices/keyTable.h"

#include "platform/devices/keyboard.h"

namespace input {
namespace {

constexpr int FIRST_KEY = 8;
// Enough levels for the layouts that put ',' or '.' on a layer of their own.
constexpr int READ_LEVELS = 8;

struct SymbolKey {
    unsigned long symbol;
    int gameKey;
};

// Keys known by the symbol they type, whatever their place.
constexpr SymbolKey NAMED[] = {
    {0xff1b, KC_ESCAPE}, {0xff08, KC_BACK}, {0xff0d, KC_RETURN}, {' ', KC_SPACE},
    {0xff52, KC_UP},     {0xff51, KC_LEFT}, {0xff53, KC_RIGHT},  {0xff54, KC_DOWN},
};

// Keys known by a character they type on any level; each game key's code
// is its key's place on a US keyboard (the server's key number less 8).
constexpr SymbolKey TYPED[] = {
    {',', KC_COMMA}, {'.', KC_PERIOD}, {'p', KC_P}, {'P', KC_P}, {'o', KC_O}, {'O', KC_O},
};
constexpr int TYPED_KEYS[] = {KC_COMMA, KC_PERIOD, KC_P, KC_O};

int namedKey(unsigned long symbol)
{
    for (const SymbolKey& s : NAMED)
        if (s.symbol == symbol)
            return s.gameKey;
    return KC_UNASSIGNED;
}

int typedKey(unsigned long symbol)
{
    for (const SymbolKey& s : TYPED)
        if (s.symbol == symbol)
            return s.gameKey;
    return KC_UNASSIGNED;
}

int index(int gameKey)
{
    for (int i = 0; i < 4; ++i)
        if (TYPED_KEYS[i] == gameKey)
            return i;
    return -1;
}

// The symbols of one key in one group, the server's way: a group the key
// lacks wraps round into the ones it has.
struct KeySymbols {
    unsigned long level[READ_LEVELS] = {};
    bool any = false;
    KeySymbols(const LayoutSymbols& layout, int key, int group)
    {
        const int groups = layout.keyGroups(key);
        if (groups <= 0)
            return;
        const int g = group % groups;
        for (int l = 0; l < READ_LEVELS; ++l) {
            level[l] = layout.symbol(key, g, l);
            any = any || level[l] != 0;
        }
    }
    // What the key types at a level it may not have: a key of one level
    // types the same with Shift.
    unsigned long typed(int l) const { return level[l] != 0 ? level[l] : level[0]; }
};

} // namespace

KeyTable KeyTable::fromLayout(const LayoutSymbols& layout)
{
    KeyTable table;
    int groups = layout.groupCount();
    table.groupCount = groups < 1 ? 1 : groups > GROUPS ? GROUPS : groups;
    for (int g = 0; g < table.groupCount; ++g)
        table.fillGroup(layout, g);
    return table;
}

void KeyTable::fillGroup(const LayoutSymbols& layout, int group)
{
    // Where a character is typed with or without Shift, its other places
    // (AltGr and further layers, where some layouts put ',' or '.' on
    // letters) do not count; where it is on such a layer only, they do.
    bool onShiftLevels[4] = {}, anywhere[4] = {};
    for (int key = FIRST_KEY; key < KEYS; ++key) {
        const KeySymbols s(layout, key, group);
        for (int l = 0; l < READ_LEVELS; ++l) {
            const int i = index(typedKey(s.level[l]));
            if (i < 0)
                continue;
            anywhere[i] = true;
            onShiftLevels[i] = onShiftLevels[i] || l < LEVELS;
        }
    }
    auto& keys = game[std::size_t(group)];
    for (int key = FIRST_KEY; key < KEYS; ++key) {
        const KeySymbols s(layout, key, group);
        if (!s.any)
            continue;
        // The one typed game key the key carries on the levels that count;
        // none where it carries two (',' and '.' on one key: the level
        // decides).
        int carried = KC_UNASSIGNED;
        bool several = false;
        for (int l = 0; l < READ_LEVELS; ++l) {
            const int k = typedKey(s.level[l]);
            const int i = index(k);
            if (i < 0 || (onShiftLevels[i] && l >= LEVELS) || k == carried)
                continue;
            several = carried != KC_UNASSIGNED;
            carried = k;
        }
        for (int l = 0; l < LEVELS; ++l) {
            const unsigned long typed = s.typed(l);
            int k = namedKey(typed);
            if (k == KC_UNASSIGNED)
                k = typedKey(typed);
            if (k == KC_UNASSIGNED && !several)
                k = carried;
            keys[std::size_t(key)][std::size_t(l)] = std::uint8_t(k);
        }
    }
    // A character the group types nowhere: the key in its US place, on the
    // levels where that key is no other game key.
    for (int i = 0; i < 4; ++i) {
        if (anywhere[i])
            continue;
        const int gameKey = TYPED_KEYS[i];
        auto& levels = keys[std::size_t(gameKey + FIRST_KEY)];
        for (auto& level : levels)
            if (level == KC_UNASSIGNED)
                level = std::uint8_t(gameKey);
    }
}

int KeyTable::gameKey(int key, int group, int level) const
{
    if (key < 0 || key >= KEYS || group < 0 || level < 0)
        return KC_UNASSIGNED;
    if (level >= LEVELS)
        level = 0;
    return game[std::size_t(group % groupCount)][std::size_t(key)][std::size_t(level)];
}

} // namespace input
