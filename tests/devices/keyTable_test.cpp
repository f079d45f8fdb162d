#include "platform/devices/keyTable.h"
#include "platform/devices/keyboard.h"
#include "tests/devices/xkbcommonLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using namespace input;

// Server keys (X keycodes) of a pc105 keyboard, by their place on a US one.
constexpr int X_ESCAPE = 9, X_BACKSPACE = 22, X_O = 32, X_P = 33, X_RETURN = 36, X_M = 58, X_COMMA = 59,
              X_PERIOD = 60, X_SLASH = 61, X_SPACE = 65, X_UP = 111, X_LEFT = 113, X_RIGHT = 114, X_DOWN = 116;

const int GAME_KEYS[] = {KC_ESCAPE, KC_BACK, KC_O, KC_P, KC_RETURN, KC_COMMA,
                         KC_PERIOD, KC_SPACE, KC_UP, KC_LEFT, KC_RIGHT, KC_DOWN};

// The groups a table test meets: what each game key's key is there.
enum class Group { US, FRENCH, RUSSIAN };

// The key of each game key in a group at a level.
std::map<int, std::set<int>> expected(Group group, int level)
{
    std::map<int, std::set<int>> keys{
        {KC_ESCAPE, {X_ESCAPE}}, {KC_BACK, {X_BACKSPACE}}, {KC_RETURN, {X_RETURN}}, {KC_SPACE, {X_SPACE}},
        {KC_UP, {X_UP}},         {KC_LEFT, {X_LEFT}},      {KC_RIGHT, {X_RIGHT}},   {KC_DOWN, {X_DOWN}},
        // 'o' and 'p' stand in the same places on all three; a Cyrillic
        // group types neither, and its game keys are the keys in their US
        // places.
        {KC_O, {X_O}},           {KC_P, {X_P}},
    };
    switch (group) {
    case Group::US:
        keys[KC_COMMA] = {X_COMMA};
        keys[KC_PERIOD] = {X_PERIOD};
        break;
    case Group::FRENCH:
        // ',' where US has M; '.' is the shifted ';' in US ','s place.
        keys[KC_COMMA] = {X_M};
        keys[KC_PERIOD] = {X_COMMA};
        break;
    case Group::RUSSIAN:
        // One key types '.' and, with Shift, ','.
        keys[level == 0 ? KC_PERIOD : KC_COMMA] = {X_SLASH};
        keys[level == 0 ? KC_COMMA : KC_PERIOD] = {};
        break;
    }
    return keys;
}

std::map<int, std::set<int>> found(const KeyTable& table, int group, int level)
{
    std::map<int, std::set<int>> keys;
    for (int k : GAME_KEYS)
        keys[k];
    for (int key = 0; key < KeyTable::KEYS; ++key) {
        const int k = table.gameKey(key, group, level);
        if (k != KC_UNASSIGNED)
            keys[k].insert(key);
    }
    return keys;
}

TEST(KeyTable, EachGameKeyIsTheKeyThatTypesItInTheGroupInUse)
{
    struct Row {
        const char* layouts;
        std::vector<Group> groups;
    };
    const Row rows[] = {
        {"us", {Group::US}},
        {"fr", {Group::FRENCH}},
        {"ru", {Group::RUSSIAN}},
        {"fr,us", {Group::FRENCH, Group::US}},
        {"us,fr", {Group::US, Group::FRENCH}},
        {"us,ru", {Group::US, Group::RUSSIAN}},
    };
    for (const Row& row : rows) {
        const XkbcommonLayout layout(row.layouts);
        ASSERT_TRUE(layout.ok()) << row.layouts;
        const KeyTable table = KeyTable::fromLayout(layout);
        ASSERT_EQ(table.groups(), int(row.groups.size())) << row.layouts;
        for (int g = 0; g < table.groups(); ++g) {
            for (int level = 0; level < KeyTable::LEVELS; ++level) {
                const std::string where =
                    std::string(row.layouts) + ", group " + std::to_string(g + 1) + ", level " + std::to_string(level);
                const auto keys = found(table, g, level);
                EXPECT_EQ(keys, expected(row.groups[std::size_t(g)], level)) << where;
                // Every action has a key in every group, and (a key and
                // level being one game key) none shares it with another.
                std::set<int> all;
                std::size_t count = 0;
                for (const auto& [k, set] : keys) {
                    all.insert(set.begin(), set.end());
                    count += set.size();
                }
                EXPECT_EQ(all.size(), count) << where;
                for (int k : {KC_COMMA, KC_PERIOD, KC_P, KC_O, KC_SPACE, KC_LEFT, KC_RIGHT, KC_ESCAPE}) {
                    bool some = false;
                    for (int l = 0; l < KeyTable::LEVELS; ++l)
                        some = some || !found(table, g, l)[k].empty();
                    EXPECT_TRUE(some) << where << ": no key for game key " << k;
                }
            }
        }
    }
}

TEST(KeyTable, AGroupPastTheLayoutsWrapsRoundAndOutOfRangeKeysAreNone)
{
    const XkbcommonLayout layout("fr,us");
    const KeyTable table = KeyTable::fromLayout(layout);
    EXPECT_EQ(table.gameKey(X_M, 2, 0), KC_COMMA);  // group 3 of 2 is the first
    EXPECT_EQ(table.gameKey(X_M, 3, 0), KC_UNASSIGNED);
    EXPECT_EQ(table.gameKey(-1, 0, 0), KC_UNASSIGNED);
    EXPECT_EQ(table.gameKey(256, 0, 0), KC_UNASSIGNED);
    EXPECT_EQ(table.gameKey(X_P, -1, 0), KC_UNASSIGNED);
    // AltGr and further levels read as the key without them.
    EXPECT_EQ(table.gameKey(X_P, 0, 3), KC_P);
    EXPECT_EQ(KeyTable().gameKey(X_P, 0, 0), KC_UNASSIGNED);
}

// A layout written out by hand: a few keys, the US ones unless given.
struct HandLayout : LayoutSymbols {
    std::map<int, std::vector<unsigned long>> keys{
        {X_P, {'p', 'P'}}, {X_O, {'o', 'O'}}, {X_SPACE, {' '}}, {X_LEFT, {0xff51}}, {X_RIGHT, {0xff53}},
        {X_COMMA, {',', '<'}}, {X_PERIOD, {'.', '>'}},
    };
    int groupCount() const override { return 1; }
    int keyGroups(int key) const override { return keys.count(key) ? 1 : 0; }
    unsigned long symbol(int key, int, int level) const override
    {
        const auto& levels = keys.at(key);
        return std::size_t(level) < levels.size() ? levels[std::size_t(level)] : 0;
    }
};

TEST(KeyTable, ACharacterOnAFurtherLayerCountsOnlyWhereNoKeyTypesItWithOrWithoutShift)
{
    constexpr int X_D = 40;
    // ',' also on a layer of D (as German Neo has it): the comma key alone
    // turns, D stays D.
    HandLayout neo;
    neo.keys[X_D] = {'d', 'D', ':', 0, ','};
    const KeyTable withComma = KeyTable::fromLayout(neo);
    EXPECT_EQ(withComma.gameKey(X_D, 0, 0), KC_UNASSIGNED);
    EXPECT_EQ(withComma.gameKey(X_COMMA, 0, 0), KC_COMMA);
    // '.' on no key but on a layer of D: D is the '.' key, and the US
    // place of '.' is not.
    HandLayout onlyOnALayer;
    onlyOnALayer.keys.erase(X_PERIOD);
    onlyOnALayer.keys[X_D] = {'d', 'D', '.'};
    const KeyTable layered = KeyTable::fromLayout(onlyOnALayer);
    EXPECT_EQ(layered.gameKey(X_D, 0, 0), KC_PERIOD);
    EXPECT_EQ(layered.gameKey(X_D, 0, 1), KC_PERIOD);
    EXPECT_EQ(layered.gameKey(X_PERIOD, 0, 0), KC_UNASSIGNED);
}

TEST(KeyTable, TheUsPlaceOfAMissingCharacterNeverTakesAKeyFromAnotherGameKey)
{
    // A layout with no '.' whose key in the US place of '.' types 'p'
    // unshifted: that level stays P, the free one becomes '.'.
    HandLayout odd;
    odd.keys.erase(X_P);
    odd.keys[X_PERIOD] = {'p', 0x6ca};
    const KeyTable table = KeyTable::fromLayout(odd);
    EXPECT_EQ(table.gameKey(X_PERIOD, 0, 0), KC_P);
    // Its Shift level types a Cyrillic letter, but the key carries 'p':
    // it is P on both levels, and '.' has no key rather than sharing one.
    EXPECT_EQ(table.gameKey(X_PERIOD, 0, 1), KC_P);
}

} // namespace
