#pragma once
// Running test code as another user, for the tests of who may save which
// file: only root can become another user, so callers skip without it.
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

// Exit statuses of a child that runs as another user.
const int CANNOT_BECOME = 255, DISAGREE = 254;

// No effective group of its own: the real one.
const gid_t REAL_GROUP = static_cast<gid_t>(-1);

// Runs what in a child process as the user with the groups (the first its
// own) and gives its exit status: what what returned, CANNOT_BECOME when
// the child could not become that user, -1 when it did not end normally.
// An effective group other than the real one is that of a program installed
// setgid, as games are to share their score files.
inline int runAs(uid_t uid, const std::vector<gid_t>& groups, const std::function<int()>& what,
                 gid_t effectiveGroup = REAL_GROUP)
{
    const gid_t effective = effectiveGroup == REAL_GROUP ? groups[0] : effectiveGroup;
    const pid_t child = fork();
    if (child == 0) {
        const bool as = setgroups(groups.size(), groups.data()) == 0 &&
                        setresgid(groups[0], effective, effective) == 0 && setresuid(uid, uid, uid) == 0;
        _exit(as ? what() : CANNOT_BECOME);
    }
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// This whole process as the user with the groups (the first its own) and
// the effective group, until it ends: for code that cannot run in a child,
// such as a screen drawn in the test's window. The ids it had stay the
// saved ones, to come back to; only root can do this.
class ActingAs {
public:
    ActingAs(uid_t uid, const std::vector<gid_t>& groups, gid_t effectiveGroup)
    {
        had.resize(static_cast<std::size_t>(getgroups(0, nullptr)));
        const bool known = getgroups(static_cast<int>(had.size()), had.data()) == static_cast<int>(had.size()) &&
                           getresuid(&uids[0], &uids[1], &uids[2]) == 0 &&
                           getresgid(&gids[0], &gids[1], &gids[2]) == 0;
        acting = known && setgroups(groups.size(), groups.data()) == 0 &&
                 setresgid(groups[0], effectiveGroup, gids[1]) == 0 && setresuid(uid, uid, uids[1]) == 0;
    }
    ~ActingAs()
    {
        (void)!setresuid(uids[0], uids[1], uids[2]);
        (void)!setresgid(gids[0], gids[1], gids[2]);
        (void)!setgroups(had.size(), had.data());
    }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

    bool acting = false;

private:
    std::vector<gid_t> had;
    uid_t uids[3] = {};
    gid_t gids[3] = {};
};
