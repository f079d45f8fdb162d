#include "app/NameEntry.h"

#include <algorithm>
#include <cstring>

#include "platform/devices/keyboard.h"
#include "platform/devices/padCodes.h"

namespace {

// The blank last: from the cursor's empty place, up gives 'A' and down '9'.
const char TURN[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
constexpr int TURN_LENGTH = sizeof(TURN) - 1;

char turned(char c, int by)
{
    const char* at = c ? std::strchr(TURN, c) : nullptr;
    const int i = at ? int(at - TURN) : TURN_LENGTH - 1;
    return TURN[(i + by + TURN_LENGTH) % TURN_LENGTH];
}

// The character at the cursor into the name, when there is one and room.
void keep(std::string& name, char& atCursor)
{
    if (atCursor != ' ' && name.size() < HIGH_SCORE_NAME_MAX)
        name.push_back(atCursor);
    atCursor = ' ';
}

} // namespace

NameKey nameEntryKey(std::string& name, char& atCursor, int key, unsigned character)
{
    switch (key) {
    case input::KC_RETURN:
        keep(name, atCursor);
        return NameKey::DONE;
    case input::KC_BACK:
    case input::PAD_LEFT:
    case input::PAD_B:
        // What the cursor shows goes first, then the name's last character.
        if (atCursor != ' ') {
            atCursor = ' ';
            return NameKey::CHANGED;
        }
        if (name.empty())
            return NameKey::IGNORED;
        name.pop_back();
        return NameKey::CHANGED;
    case input::PAD_UP:
    case input::PAD_DOWN:
        // A full name has no place for another character.
        if (name.size() >= HIGH_SCORE_NAME_MAX)
            return NameKey::IGNORED;
        atCursor = turned(atCursor, key == input::PAD_UP ? 1 : -1);
        return NameKey::CHANGED;
    case input::PAD_RIGHT:
    case input::PAD_A:
        // The blank is no character: the table would split the name at it.
        if (atCursor == ' ')
            return NameKey::IGNORED;
        keep(name, atCursor);
        return NameKey::CHANGED;
    default:
        break;
    }
    const bool printable = character > ' ' && character < 127;
    if (!printable || name.size() >= HIGH_SCORE_NAME_MAX)
        return NameKey::IGNORED;
    // A typed character takes the cursor's place.
    atCursor = ' ';
    name.push_back(static_cast<char>(character));
    return NameKey::CHANGED;
}

std::string defaultPlayerName(const std::string& loginName)
{
    std::size_t cut = std::min(loginName.size(), HIGH_SCORE_NAME_MAX);
    // Back to the start of a character the cut would split.
    if (cut < loginName.size())
        while (cut > 0 && (static_cast<unsigned char>(loginName[cut]) & 0xC0) == 0x80)
            --cut;
    std::string name = loginName.substr(0, cut);
    // The table's own rule, a character at a time.
    for (char& c : name)
        if (!highScoreNameFits(std::string(1, c)))
            c = '_';
    return name.empty() ? HIGH_SCORE_PLACEHOLDER : name;
}

NameKey nameEntryKey(std::string& name, int key, unsigned character)
{
    char none = ' ';
    return nameEntryKey(name, none, key, character);
}
