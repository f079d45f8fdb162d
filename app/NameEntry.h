#pragma once
// Typing a name for the high-score table at the end of a game: up to
// HIGH_SCORE_NAME_MAX characters, Backspace takes the last one back, Return
// ends the entry. Only printable characters other than the blank are taken,
// since the table file separates its entries by white space.
//
// A game controller types too: up and down turn the character at the
// cursor through A-Z, 0-9 and a blank, round again; right or A keeps it and
// moves on, left or B erases, Start enters the name as Return does (with
// the character at the cursor, when there is one). The blank stands for no
// character: the cursor shows it as "_", and it cannot be kept.
#include <string>

#include "app/HighScoreFile.h"

enum class NameKey {
    CHANGED, // a character was typed, erased or turned
    DONE,    // Return
    IGNORED, // nothing changes
};

// The character a controller has turned to at the cursor: ' ' for none.
NameKey nameEntryKey(std::string& name, char& atCursor, int key, unsigned character);

// The keyboard alone.
NameKey nameEntryKey(std::string& name, int key, unsigned character);

// The name a score is kept under when Return comes before any name: the
// login name cut to HIGH_SCORE_NAME_MAX bytes (never inside a UTF-8
// character), with every character the table cannot hold in a name (white
// space, which separates its entries) as '_'; with no login name, the
// table's HIGH_SCORE_PLACEHOLDER, a row waiting for its player's name.
std::string defaultPlayerName(const std::string& loginName);

// What the name line shows: the name and the cursor, or the character a
// controller turned to in the cursor's place.
inline std::string shownName(const std::string& name, char atCursor = ' ')
{
    return name + (atCursor == ' ' ? '_' : atCursor);
}
