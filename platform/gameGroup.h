#pragma once
// A game installed setgid games shares one high-score table, which only the
// games group may write. The group has one use: opening that table, first
// thing in main (see keptFile). Then it is given up for good, real,
// effective and saved alike, before any library starts: the libraries the
// game loads trust the player's environment, and none of them may find a
// group there to take back.

#include <string>

namespace plat {

// Whether the game runs with a group other than the player's: its
// effective or saved group is not the real one.
bool hasSetGroup();

// Makes all three group ids the real one, the player's, and checks that
// they are. false (errno set) when they are not: the game must not go on.
// Without a set group it changes nothing and succeeds.
bool giveUpSetGroup();

// What a game does first thing: with a set group, opens the shared table
// at the path and keeps it (plat::keepFile), then gives the group up
// (giveUpSetGroup), whose result it returns.
bool keepTableThenGiveUpSetGroup(const std::string& table);

} // namespace plat
