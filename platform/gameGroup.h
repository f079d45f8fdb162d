#pragma once
// A game installed setgid games shares one high-score table, which only the
// games group may write. It holds that group only while it opens, reads and
// saves the table: everything else (the settings, the log, the engine's
// plug-ins) runs with the player's own ids, so what it writes for a player
// is the player's. Without a set group both calls do nothing.

namespace plat {

// Puts the effective group back to the player's, keeping the set one as
// the saved group to take again. Called first thing, before anything opens
// a file.
void dropGameGroup();

// Takes the set group back for its lifetime; the player's again after.
class GameGroupHold {
public:
    GameGroupHold();
    ~GameGroupHold();
    GameGroupHold(const GameGroupHold&) = delete;
    GameGroupHold& operator=(const GameGroupHold&) = delete;

private:
    bool held = false;
};

} // namespace plat
