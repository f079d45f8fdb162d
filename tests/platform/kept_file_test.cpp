#include "platform/regularFile.h"
#include "tests/platform/lease_holder.h"
#include "tests/platform/run_as.h"
#include "tests/platform/scratch_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <iostream>
#include <string>
#include <thread>

using plat::openKeptFile;
using plat::readWholeKeptFile;
using plat::updateKeptFile;

namespace {

const uid_t PLAYER = 65534;
const gid_t PLAYERS = 65534, GAMES = 60;

// The test's folder, open to every player, and its table owned as given.
struct Folder : ScratchFolder {
    Folder() { chmod(dir.c_str(), 0755); }
    void put(const std::string& text, uid_t owner = 0, gid_t group = 0, mode_t mode = 0644) const
    {
        ScratchFolder::put("scores.kes", text, mode);
        (void)!chown(path.c_str(), owner, group);
        chmod(path.c_str(), mode);
    }
};

// What openKeptFile gave, as an exit status a child can return: 0 for
// reading and writing, 1 for reading alone, 100 + errno when not opened.
int keptOpenResult(const std::string& path)
{
    bool writable = false;
    const int fd = openKeptFile(path, writable);
    if (fd < 0)
        return 100 + errno;
    close(fd);
    return writable ? 0 : 1;
}

} // namespace

// The table is opened once, with the group the game is installed with: for
// writing where that group may write it, for reading where only reading is
// left, and not at all where it is no plain file or cannot be read. Who
// opens is the effective user and group, as for every open.
TEST(KeptFile, OpensForWritingWhereItMayForReadingWhereOnlyThatIsLeft)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can lay out the games group's table and open it as a player";
    const int WRITES = 0, READS = 1;
    const struct {
        const char* what;
        std::function<void(Folder&)> make;
        gid_t effectiveGroup;  // REAL_GROUP: a player outside the games group, no set group
        int result;
    } cases[] = {
        {"the games group's table, installed setgid", [](Folder& f) { f.put("t", 0, GAMES, 0664); }, GAMES, WRITES},
        {"the same without the set group", [](Folder& f) { f.put("t", 0, GAMES, 0664); }, REAL_GROUP, READS},
        {"a table no one may write", [](Folder& f) { f.put("t", PLAYER, GAMES, 0444); }, GAMES, READS},
        {"a table only root and games may read", [](Folder& f) { f.put("t", 0, GAMES, 0660); }, REAL_GROUP,
         100 + EACCES},
        {"no table", [](Folder&) {}, GAMES, 100 + ENOENT},
        {"a link to the table", [](Folder& f) {
             f.put("t", 0, GAMES, 0664);
             const std::string real = f.dir + "/real.kes";
             rename(f.path.c_str(), real.c_str());
             (void)!symlink(real.c_str(), f.path.c_str());
         }, GAMES, 100 + ELOOP},
        {"a FIFO", [](Folder& f) { mkfifo(f.path.c_str(), 0666); }, GAMES, 100 + EINVAL},
        {"a folder", [](Folder& f) { mkdir(f.path.c_str(), 0777); }, GAMES, 100 + EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        ASSERT_FALSE(folder.dir.empty());
        c.make(folder);
        EXPECT_EQ(runAs(PLAYER, {PLAYERS}, [&] { return keptOpenResult(folder.path); }, c.effectiveGroup), c.result);
    }
}

// The game's whole life after the drop: the table opened with the set
// group, every group id then the player's, and saves through the kept
// descriptor alone, in place. The table keeps its inode, owner, group and
// mode; a shorter text cuts it to its length; a text over the size limit
// is never read, so never rewritten.
TEST(KeptFile, SavesInPlaceKeepingInodeOwnerGroupAndModeAndCutsWhatIsShorter)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can lay out the games group's table and save as a player";
    Folder folder;
    ASSERT_FALSE(folder.dir.empty());
    const std::string LONGER = "a longer text than before, over two lines\nof it\n";
    const std::string SHORTER = "short\n";
    folder.put("the table as installed\n", 0, GAMES, 0664);
    struct stat before {};
    ASSERT_EQ(stat(folder.path.c_str(), &before), 0);
    const int result = runAs(
        PLAYER, {PLAYERS},
        [&] {
            bool writable = false;
            const int fd = openKeptFile(folder.path, writable);
            if (fd < 0 || !writable || setresgid(PLAYERS, PLAYERS, PLAYERS) != 0)
                return 10;
            // A player's own open of the table is refused from here on.
            if (open(folder.path.c_str(), O_RDWR) >= 0)
                return 11;
            const auto to = [](const std::string& text) {
                return [text](std::string& t) {
                    t = text;
                    return true;
                };
            };
            std::string read;
            if (!updateKeptFile(fd, folder.path, 4096, to(LONGER)) || !readWholeKeptFile(fd, folder.path, 4096, read) ||
                read != LONGER)
                return 12;
            if (!updateKeptFile(fd, folder.path, 4096, to(SHORTER)))
                return 13;
            return 0;
        },
        GAMES);
    ASSERT_EQ(result, 0);
    struct stat after {};
    ASSERT_EQ(stat(folder.path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_gid, GAMES);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(folder.contents(), SHORTER);
    EXPECT_EQ(after.st_size, static_cast<off_t>(SHORTER.size()));

    // Over the size limit: refused whole, never cut.
    const std::string big(5000, 'x');
    folder.put(big, 0, GAMES, 0664);
    bool writable = false;
    const int fd = openKeptFile(folder.path, writable);
    ASSERT_GE(fd, 0);
    std::string text;
    EXPECT_FALSE(readWholeKeptFile(fd, folder.path, 4096, text));
    EXPECT_EQ(errno, EFBIG);
    bool changed = false;
    EXPECT_FALSE(updateKeptFile(fd, folder.path, 4096, [&](std::string&) { return changed = true; }));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_FALSE(changed);
    EXPECT_EQ(folder.contents(), big);
    close(fd);
}

// What a kept descriptor refuses, each leaving the file as it was: a save
// through one open for reading only, a file another put in the table's
// place since (the kept one is then read by no one), one whose write bits
// are gone, a holder of the lock past the wait, and a full disk, which
// refuses before a byte is written.
TEST(KeptFile, RefusesWhatItMayNotSaveAndChangesNothing)
{
    const std::string TABLE = "the table\n";
    const struct {
        const char* what;
        // Done after the open, before the save; false: the case cannot be
        // set up here (why says why).
        std::function<bool(Folder&, std::string& why)> then;
        bool readOnly;
        int error;
        const char* left;  // what the path holds after; null: the table
    } cases[] = {
        {"a descriptor open for reading", [](Folder&, std::string&) { return true; }, true, EACCES, nullptr},
        {"a new table renamed over it",
         [](Folder& f, std::string&) {
             std::ofstream(f.dir + "/new") << "new\n";
             return rename((f.dir + "/new").c_str(), f.path.c_str()) == 0;
         },
         false, ESTALE, "new\n"},
        {"the table removed", [](Folder& f, std::string&) { return unlink(f.path.c_str()) == 0; }, false, ESTALE,
         ""},
        {"its write bits taken away", [](Folder& f, std::string&) { return chmod(f.path.c_str(), 0444) == 0; },
         false, EACCES, nullptr},
        {"a full disk",
         [](Folder& f, std::string& why) {
             why = "cannot mount a small file system here";
             if (!f.mounted)
                 return false;
             f.fill();
             return true;
         },
         false, ENOSPC, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        ASSERT_FALSE(folder.dir.empty());
        const bool full = c.error == ENOSPC;
        // On a full disk only a file that has no block yet needs one.
        if (full)
            folder.mountSmall();
        folder.put(full ? "" : TABLE, 0, 0, 0664);
        bool writable = false;
        const int fd = c.readOnly ? open(folder.path.c_str(), O_RDONLY) : openKeptFile(folder.path, writable);
        ASSERT_GE(fd, 0);
        std::string why;
        if (!c.then(folder, why)) {
            close(fd);
            std::cout << "skipped: " << why << '\n';
            continue;
        }
        EXPECT_FALSE(updateKeptFile(fd, folder.path, 4096, [](std::string& t) {
            t = "the new table, longer than the old\n";
            return true;
        }));
        EXPECT_EQ(errno, c.error);
        if (c.left)
            EXPECT_EQ(folder.contents(), c.left);
        else
            EXPECT_EQ(folder.contents(), full ? "" : TABLE);
        struct stat st {};
        ASSERT_EQ(fstat(fd, &st), 0);
        EXPECT_EQ(st.st_size, static_cast<off_t>(full ? 0 : TABLE.size()));
        close(fd);
    }
}

// A read and a save through the kept descriptor wait for another holder of
// the table's lock within the time given, and give up past it; a lease on
// the table at the start is asked to let go and waited for, as any open
// waits for it.
TEST(KeptFile, WaitsForAnotherHolderButNotPastTheWait)
{
    Folder folder;
    ASSERT_FALSE(folder.dir.empty());
    folder.put("the table\n");
    bool writable = false;
    const int fd = openKeptFile(folder.path, writable);
    ASSERT_GE(fd, 0);
    const int other = open(folder.path.c_str(), O_RDONLY);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    std::string text;
    EXPECT_FALSE(readWholeKeptFile(fd, folder.path, 4096, text, 50));
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_FALSE(updateKeptFile(fd, folder.path, 4096, [](std::string&) { return true; }, 50));
    EXPECT_EQ(errno, EWOULDBLOCK);
    // Let go while a read waits: the read goes on.
    std::thread letGo([&] {
        usleep(50000);
        close(other);
    });
    EXPECT_TRUE(readWholeKeptFile(fd, folder.path, 4096, text, 2000));
    letGo.join();
    EXPECT_EQ(text, "the table\n");
    // Its own lock is let go after each: another holder takes it at once.
    const int next = open(folder.path.c_str(), O_RDONLY);
    EXPECT_EQ(flock(next, LOCK_EX | LOCK_NB), 0);
    close(next);
    close(fd);

    for (const bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "a lease holder that lets go" : "one that keeps the table");
        LeaseHolder holder(folder.path, letsGo, F_WRLCK);
        ASSERT_TRUE(holder.holding);
        const int kept = openKeptFile(folder.path, writable, 300);
        EXPECT_EQ(kept >= 0, letsGo);
        if (kept >= 0)
            close(kept);
        else
            EXPECT_EQ(errno, EWOULDBLOCK);
    }
}
