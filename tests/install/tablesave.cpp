// Enters a score into a high-score table as the installed game does: the
// table opened first thing, while the set group is held, the group then
// given up for good, and the table ranked and saved through the descriptor
// kept from the start. Installed setgid as the game is, it saves as the
// game would for the player who runs it.
//   tablesave TABLE SCORE NAME
// Prints whether the player alone may replace the table, whether the three
// group ids are the player's after the start and after the save; exits 0
// when the table holds the score.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/HighScoreFile.h"
#include "platform/gameGroup.h"
#include "platform/regularFile.h"

namespace {

bool groupsArePlayers()
{
    gid_t real = 0, effective = 0, saved = 0;
    return getresgid(&real, &effective, &saved) == 0 && effective == real && saved == real;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: tablesave TABLE SCORE NAME\n");
        return 2;
    }
    const std::string table = argv[1];
    if (!plat::keepTableThenGiveUpSetGroup(table)) {
        std::fprintf(stderr, "tablesave: cannot give up the set group\n");
        return 1;
    }
    const int score = std::atoi(argv[2]);
    const bool playersGroupBefore = groupsArePlayers();
    const bool playerMayReplace = plat::mayReplaceFile(table);
    const bool saved = highScoreRank(score, table) >= 0 && mayEnterHighScores(table) &&
                       enterHighScore(score, argv[3], table);
    const bool playersGroupAfter = groupsArePlayers();
    std::printf("player may replace: %s\nplayer's group before: %s\nplayer's group after: %s\nsaved: %s\n",
                playerMayReplace ? "yes" : "no", playersGroupBefore ? "yes" : "no", playersGroupAfter ? "yes" : "no",
                saved ? "yes" : "no");
    return saved ? 0 : 1;
}
