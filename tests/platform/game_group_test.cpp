#include "platform/gameGroup.h"
#include "platform/keptFile.h"
#include "tests/platform/run_as.h"
#include "tests/platform/scratch_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const uid_t PLAYER = 65534;
const gid_t PLAYERS = 65534, GAMES = 60;

// What a child saw, as bits of its exit status.
enum Seen {
    HAD_SET_GROUP = 1,
    GAVE_UP = 2,
    ALL_THE_PLAYERS = 4,
    KEPT_FOR_WRITING = 8,
    TOOK_IT_BACK = 16,
    KEPT_NOTHING = 32,
};

int startAsTheGame(const std::string& table)
{
    int seen = plat::hasSetGroup() ? HAD_SET_GROUP : 0;
    if (plat::keepTableThenGiveUpSetGroup(table))
        seen |= GAVE_UP;
    gid_t real = 0, effective = 0, saved = 0;
    if (getresgid(&real, &effective, &saved) == 0 && real == PLAYERS && effective == PLAYERS && saved == PLAYERS)
        seen |= ALL_THE_PLAYERS;
    const plat::KeptFile* kept = plat::keptFile(table);
    if (!kept)
        seen |= KEPT_NOTHING;
    else if (kept->fd >= 0 && kept->writable)
        seen |= KEPT_FOR_WRITING;
    // What a library loaded later would try.
    if (setresgid(GAMES, GAMES, GAMES) == 0 || setegid(GAMES) == 0)
        seen |= TOOK_IT_BACK;
    return seen;
}

} // namespace

// Installed setgid games, the game's first act keeps the shared table open
// for writing and leaves all three group ids the player's, with no way back
// to games; without a set group nothing is kept and nothing changes.
TEST(GameGroup, TheSetGroupOpensTheTableAndIsThenGivenUpForGood)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can start a program as a player with a set group";
    ScratchFolder folder;
    ASSERT_FALSE(folder.dir.empty());
    ASSERT_EQ(chmod(folder.dir.c_str(), 0755), 0);
    folder.put("scores.kes", "the table\n", 0664);
    ASSERT_EQ(chown(folder.path.c_str(), 0, GAMES), 0);
    EXPECT_EQ(runAs(PLAYER, {PLAYERS}, [&] { return startAsTheGame(folder.path); }, GAMES),
              HAD_SET_GROUP | GAVE_UP | ALL_THE_PLAYERS | KEPT_FOR_WRITING);
    EXPECT_EQ(runAs(PLAYER, {PLAYERS}, [&] { return startAsTheGame(folder.path); }),
              GAVE_UP | ALL_THE_PLAYERS | KEPT_NOTHING);
}
