// Enters a score into a high-score table as the installed game's end screen
// does: the set group given up first thing, and held again only around the
// table's reading and saving. Installed setgid as the game is, it saves as
// the game would for the player who runs it.
//   tablesave TABLE SCORE NAME
// Prints whether the player alone may replace the table, and whether the
// effective group is the player's before and after the save; exits 0 when
// the table holds the score.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/HighScoreFile.h"
#include "platform/gameGroup.h"
#include "platform/regularFile.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: tablesave TABLE SCORE NAME\n");
        return 2;
    }
    plat::dropGameGroup();
    const std::string table = argv[1];
    const int score = std::atoi(argv[2]);
    const bool playersGroupBefore = getegid() == getgid();
    const bool playerMayReplace = plat::mayReplaceFile(table);
    bool saved = false;
    {
        plat::GameGroupHold games;
        saved = highScoreRank(score, table) >= 0 && enterHighScore(score, argv[3], table);
    }
    const bool playersGroupAfter = getegid() == getgid();
    std::printf("player may replace: %s\nplayer's group before: %s\nplayer's group after: %s\nsaved: %s\n",
                playerMayReplace ? "yes" : "no", playersGroupBefore ? "yes" : "no", playersGroupAfter ? "yes" : "no",
                saved ? "yes" : "no");
    return saved ? 0 : 1;
}
