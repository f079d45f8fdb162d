#include "platform/regularFile.h"
#include "tests/app/folder_snapshot.h"
#include "tests/platform/lease_holder.h"
#include "tests/platform/run_as.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

class RegularFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tessaline-files.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(dir + "/file") << "0123456789";
        ASSERT_EQ(mkdir((dir + "/dir").c_str(), 0755), 0);
        ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0644), 0);
        ASSERT_EQ(symlink("/dev/zero", (dir + "/zero").c_str()), 0);
        ASSERT_EQ(symlink("file", (dir + "/link").c_str()), 0);
    }
    void TearDown() override
    {
        for (const char* n : {"file", "fifo", "zero", "link"})
            unlink((dir + "/" + n).c_str());
        rmdir((dir + "/dir").c_str());
        rmdir(dir.c_str());
    }
    int entries() const { return int(folderSnapshot(dir).size()); }
    std::string dir;
};

TEST_F(RegularFile, OnlyRegularFilesAndLinksToThemAreTaken)
{
    struct {
        const char* name;
        plat::FileKind kind;
        int error;
    } cases[] = {
        {"file", plat::FileKind::Regular, 0},     {"link", plat::FileKind::Regular, 0},
        {"missing", plat::FileKind::Missing, ENOENT}, {"dir", plat::FileKind::Other, EINVAL},
        {"fifo", plat::FileKind::Other, EINVAL},  {"zero", plat::FileKind::Other, EINVAL},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/" + c.name;
        EXPECT_EQ(plat::fileKind(path), c.kind) << c.name;
        errno = 0;
        // A FIFO without a writer must not hold the open.
        const int fd = plat::openRegularFile(path);
        if (c.error == 0) {
            EXPECT_GE(fd, 0) << c.name;
            close(fd);
        } else {
            EXPECT_EQ(fd, -1) << c.name;
            EXPECT_EQ(errno, c.error) << c.name;
        }
        std::string text = "old";
        EXPECT_EQ(plat::readWholeRegularFile(path, 100, text), c.error == 0) << c.name;
        EXPECT_EQ(text, c.error == 0 ? "0123456789" : "") << c.name;
    }
}

TEST_F(RegularFile, ReadsTheWholeFileOrRefusesIt)
{
    std::string text;
    ASSERT_EQ(chmod((dir + "/file").c_str(), 0604), 0);
    const struct {
        const char* name;
        std::size_t limit;
        int error;
    } cases[] = {
        {"file", 10, 0}, {"file", 9, EFBIG}, {"link", 100, 0}, {"zero", 100, EINVAL},
        {"fifo", 100, EINVAL}, {"dir", 100, EINVAL}, {"missing", 100, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " within " + std::to_string(c.limit));
        text = "old";
        unsigned mode = 0;
        errno = 0;
        EXPECT_EQ(plat::readWholeRegularFile(dir + "/" + c.name, c.limit, text, &mode), c.error == 0);
        EXPECT_EQ(text, c.error == 0 ? "0123456789" : "");
        if (c.error == 0)
            EXPECT_EQ(mode, 0604u);
        else
            EXPECT_EQ(errno, c.error);
    }
}

// What stands at the path decides whether it is replaced; nothing is ever
// written through a link or left beside the path.
TEST_F(RegularFile, ReplacesOnlyAWritableRegularFileOrNothing)
{
    const struct {
        const char* name;
        unsigned fileMode; // of the regular file "file", the links' target
        int error;
        unsigned modeAfter;
    } cases[] = {
        {"file", 0640, 0, 0640},      {"file", 0600, 0, 0600},   {"missing", 0644, 0, 0604},
        {"file", 0444, EACCES, 0444}, {"file", 0, EACCES, 0},    {"link", 0644, ELOOP, 0},
        {"dir", 0644, EISDIR, 0},     {"fifo", 0644, EINVAL, 0}, {"zero", 0644, ELOOP, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.fileMode));
        const std::string path = dir + "/" + c.name;
        std::ofstream(dir + "/file") << "0123456789";
        ASSERT_EQ(chmod((dir + "/file").c_str(), c.fileMode), 0);
        struct stat before {};
        lstat(path.c_str(), &before);
        errno = 0;
        const bool may = plat::mayReplaceFile(path);
        const int whyNot = errno;
        EXPECT_EQ(may, c.error == 0);
        EXPECT_EQ(may ? 0 : whyNot, c.error);
        errno = 0;
        EXPECT_EQ(plat::replaceFile(path, "new", 0604), c.error == 0);
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        std::string text;
        if (c.error == 0) {
            EXPECT_TRUE(S_ISREG(after.st_mode));
            EXPECT_EQ(after.st_mode & 07777, c.modeAfter);
            ASSERT_TRUE(plat::readWholeRegularFile(path, 100, text));
            EXPECT_EQ(text, "new");
        } else {
            EXPECT_EQ(errno, c.error);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
            ASSERT_TRUE(plat::readWholeRegularFile(dir + "/file", 100, text));
            EXPECT_EQ(text, "0123456789");
        }
        unlink((dir + "/missing").c_str());
        EXPECT_EQ(entries(), 5) << "something left beside the path";
    }
}

// The bytes of an access or default ACL as the kernel hands them over.
const char* const ACCESS_ACL = "system.posix_acl_access";
const char* const DEFAULT_ACL = "system.posix_acl_default";
const unsigned USER_OBJ = 0x01, USER = 0x02, GROUP_OBJ = 0x04, GROUP = 0x08, MASK = 0x10, OTHER_ENTRY = 0x20;
const unsigned NO_ID = 0xFFFFFFFF;

struct AclEntry {
    unsigned tag, perm, id;
};

std::string acl(std::initializer_list<AclEntry> entries)
{
    std::string bytes;
    const auto put = [&](unsigned value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return bytes;
}

// The file's access ACL; empty when it has none.
std::string accessAcl(const std::string& path)
{
    std::string bytes(4096, '\0');
    const ssize_t n = getxattr(path.c_str(), ACCESS_ACL, &bytes[0], bytes.size());
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

const uid_t ROOT = 0, PLAYER = 65534, OTHER = 1, MEMBER = 2, NAMED = 1236, STRANGER = 1240;
const gid_t PLAYERS = 65534, SHARED = 100, GAMES = 60, NO_GROUP = 1, STRANGERS = 1240;

// People who may or may not reach the table, by their real ids: the
// player as they are outside the game, members of the groups involved,
// a user an ACL names, and a stranger to all of it.
const struct {
    uid_t uid;
    std::vector<gid_t> groups;
} WITNESSES[] = {
    {PLAYER, {PLAYERS}}, {PLAYER, {PLAYERS, SHARED}}, {OTHER, {NO_GROUP}}, {MEMBER, {SHARED}},
    {MEMBER, {GAMES}},   {NAMED, {STRANGERS}},        {STRANGER, {STRANGERS}},
};

// What each witness may do with the file: read 1, write 2.
std::vector<int> whoMay(const std::string& path)
{
    std::vector<int> may;
    for (const auto& w : WITNESSES)
        may.push_back(runAs(w.uid, w.groups, [&] {
            return (access(path.c_str(), R_OK) == 0 ? 1 : 0) | (access(path.c_str(), W_OK) == 0 ? 2 : 0);
        }));
    return may;
}

// Results of the program that saves a file (tests/platform/setgid) beyond
// its errno, and of a child that could not start it.
const int NOT_SETGID = 253, CANNOT_RUN = 252;

// A copy of the program that saves a file, installed setgid to the group
// in a folder of its own, as a game is installed setgid games; empty when
// it cannot be made.
class SetgidCopy {
public:
    explicit SetgidCopy(gid_t group)
    {
        char pattern[] = "/tmp/tessaline-setgid.XXXXXX";
        if (!mkdtemp(pattern))
            return;
        folder = pattern;
        const std::string copy = folder + "/save-file";
        std::ifstream in(TESS_SAVE_FILE, std::ios::binary);
        std::ofstream(copy, std::ios::binary) << in.rdbuf();
        if (chmod(folder.c_str(), 0755) == 0 && chown(copy.c_str(), ROOT, group) == 0 &&
            chmod(copy.c_str(), 02755) == 0)
            path = copy;
    }
    ~SetgidCopy()
    {
        unlink((folder + "/save-file").c_str());
        rmdir(folder.c_str());
    }
    std::string folder, path;
};

// A save never changes who may do what with the table: whoever saves it,
// its owner, group, mode, access ACL stay exactly as they were, and so does
// everyone's access. Where a new file could not be given all four, the
// table is written in place (the same inode); where it can, it is still
// replaced by rename, and a folder's default ACL never reaches it. The test
// beforehand and the save agree every time. The saver is judged by the
// effective user and group, as the kernel judges them: a game installed
// setgid games writes the games group's table.
TEST_F(RegularFile, ASaveKeepsOwnerGroupModeAndAclWhoeverSavesIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can lay out files of other users and save as one";
    const std::string path = dir + "/file";
    const std::string PROBE = acl({{USER_OBJ, 6, NO_ID}, {GROUP_OBJ, 4, NO_ID}, {OTHER_ENTRY, 4, NO_ID}});
    if (setxattr(path.c_str(), ACCESS_ACL, PROBE.data(), PROBE.size(), 0) != 0 && errno == ENOTSUP)
        GTEST_SKIP() << "the file system here keeps no ACLs";
    // A named user may write, the table's group only read.
    const std::string NAMED_WRITES = acl({{USER_OBJ, 6, NO_ID}, {USER, 6, NAMED}, {GROUP_OBJ, 4, NO_ID},
                                          {MASK, 6, NO_ID}, {OTHER_ENTRY, 0, NO_ID}});
    const std::string PLAYER_WRITES = acl({{USER_OBJ, 6, NO_ID}, {USER, 6, PLAYER}, {GROUP_OBJ, 4, NO_ID},
                                           {MASK, 6, NO_ID}, {OTHER_ENTRY, 0, NO_ID}});
    // The player may write the table but not read it.
    const std::string PLAYER_ONLY_WRITES = acl({{USER_OBJ, 6, NO_ID}, {USER, 2, PLAYER}, {GROUP_OBJ, 4, NO_ID},
                                                {MASK, 6, NO_ID}, {OTHER_ENTRY, 0, NO_ID}});
    const std::string NAMED_READS = acl({{USER_OBJ, 6, NO_ID}, {USER, 4, NAMED}, {GROUP_OBJ, 0, NO_ID},
                                         {MASK, 4, NO_ID}, {OTHER_ENTRY, 0, NO_ID}});
    // What a new file in the folder would get unasked.
    const std::string NAMED_BY_DEFAULT = acl({{USER_OBJ, 7, NO_ID}, {USER, 7, NAMED}, {GROUP_OBJ, 7, NO_ID},
                                              {MASK, 7, NO_ID}, {OTHER_ENTRY, 7, NO_ID}});
    const struct {
        const char* what;
        uid_t saver;
        std::vector<gid_t> groups; // the saver's
        bool setgidGames;          // through a copy of the saving program installed setgid games
        gid_t folderGroup;         // the folder is root's
        unsigned folderMode;
        std::string folderDefault; // the folder's default ACL; empty: none
        uid_t owner;
        gid_t group;
        unsigned mode;
        std::string acl; // the table's; empty: none
        bool inPlace;
    } cases[] = {
        {"a: a player outside the games group, through the game installed setgid games", PLAYER, {PLAYERS}, true,
         GAMES, 0775, "", ROOT, GAMES, 0664, "", true},
        {"b: a member of the table's group", PLAYER, {PLAYERS, SHARED}, false, ROOT, 0777, "", OTHER, SHARED, 0664,
         "", true},
        {"c: a user the table's ACL names", PLAYER, {PLAYERS}, false, ROOT, 0777, "", OTHER, SHARED, 0640,
         PLAYER_WRITES, true},
        {"c: a user the ACL lets write but not read", PLAYER, {PLAYERS}, false, ROOT, 0777, "", OTHER, SHARED, 0640,
         PLAYER_ONLY_WRITES, true},
        {"d: someone the mode's others let write, where its group may only read", PLAYER, {PLAYERS}, false, ROOT,
         0777, "", OTHER, SHARED, 0646, "", true},
        {"e: the owner outside the table's group", PLAYER, {PLAYERS}, false, ROOT, 0777, "", PLAYER, SHARED, 0664, "",
         true},
        {"f: root, a table with an ACL in a folder with a default ACL", ROOT, {ROOT}, false, ROOT, 0777,
         NAMED_BY_DEFAULT, PLAYER, SHARED, 0640, NAMED_WRITES, false},
        {"f: root, a table with set-id bits in a folder with a default ACL", ROOT, {ROOT}, false, ROOT, 0777,
         NAMED_BY_DEFAULT, PLAYER, SHARED, 06664, "", false},
        {"g: a player in a sticky folder, the table another's", PLAYER, {PLAYERS}, false, ROOT, 01777, "", OTHER,
         SHARED, 0666, "", true},
        {"the owner in their own group, in a folder with a default ACL", PLAYER, {PLAYERS}, false, ROOT, 0777,
         NAMED_BY_DEFAULT, PLAYER, PLAYERS, 0640, NAMED_READS, false},
        {"the owner in a sticky folder", PLAYER, {PLAYERS}, false, ROOT, 01777, "", PLAYER, PLAYERS, 0644, "", false},
        {"the owner in a folder they may not write", PLAYER, {PLAYERS}, false, ROOT, 0755, "", PLAYER, PLAYERS, 0644,
         "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(chown(dir.c_str(), ROOT, c.folderGroup), 0);
        ASSERT_EQ(chmod(dir.c_str(), c.folderMode), 0);
        unlink(path.c_str());
        std::ofstream(path) << "0123456789";
        ASSERT_EQ(chown(path.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        if (!c.acl.empty()) {
            ASSERT_EQ(setxattr(path.c_str(), ACCESS_ACL, c.acl.data(), c.acl.size(), 0), 0);
        }
        if (!c.folderDefault.empty()) {
            ASSERT_EQ(setxattr(dir.c_str(), DEFAULT_ACL, c.folderDefault.data(), c.folderDefault.size(), 0), 0);
        }
        struct stat before {};
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        const std::string aclBefore = accessAcl(path);
        EXPECT_EQ(aclBefore, c.acl);
        const std::vector<int> mayBefore = whoMay(path);

        int status = -1;
        if (c.setgidGames) {
            const SetgidCopy game(GAMES);
            ASSERT_FALSE(game.path.empty()) << "cannot install the saving program setgid";
            status = runAs(c.saver, c.groups, [&] {
                execl(game.path.c_str(), game.path.c_str(), path.c_str(), "new", static_cast<char*>(nullptr));
                return CANNOT_RUN;
            });
            if (status == NOT_SETGID || status == CANNOT_RUN) {
                removexattr(dir.c_str(), DEFAULT_ACL);
                std::cout << "skipped: " << c.what << ": "
                          << (status == CANNOT_RUN ? "programs cannot run from /tmp here"
                                                   : "set-id bits have no effect here (a nosuid file system)")
                          << '\n';
                continue;
            }
        } else {
            status = runAs(c.saver, c.groups, [&] {
                const bool may = plat::mayReplaceFile(path);
                const bool saved = plat::replaceFile(path, "new", 0644);
                return may != saved ? DISAGREE : saved ? 0 : errno;
            });
        }
        removexattr(dir.c_str(), DEFAULT_ACL);
        ASSERT_NE(status, CANNOT_BECOME) << "cannot become the saver";
        ASSERT_NE(status, DISAGREE) << "the test beforehand and the save disagree";
        EXPECT_EQ(status, 0) << "not saved";
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(accessAcl(path), aclBefore);
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace) << (c.inPlace ? "renamed" : "written in place");
        // No one may do more or less than before: the player, outside the
        // game, cannot write a table they could not write before.
        EXPECT_EQ(whoMay(path), mayBefore);
        std::string text;
        ASSERT_TRUE(plat::readWholeRegularFile(path, 100, text));
        EXPECT_EQ(text, "new");
        EXPECT_EQ(entries(), 5) << "something left beside the path";
    }
}

// Whoever may not write the table is refused before anything is written,
// by the test beforehand and by the save alike, however the folder lets
// them make files: only the table's own permission counts.
TEST_F(RegularFile, WhoMayNotWriteTheTableIsRefusedWhateverTheFolder)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can lay out files of other users and save as one";
    const std::string path = dir + "/file";
    const struct {
        const char* what;
        std::vector<gid_t> groups; // the player's
        unsigned folderMode;
        unsigned mode; // of OTHER:SHARED's table
    } cases[] = {
        {"a stranger to a table only its group may write, in a folder anyone may write", {PLAYERS}, 0777, 0664},
        {"a member of a group that may only read", {PLAYERS, SHARED}, 0777, 0646},
        {"a stranger in a sticky folder", {PLAYERS}, 01777, 0664},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(chmod(dir.c_str(), c.folderMode), 0);
        std::ofstream(path) << "0123456789";
        ASSERT_EQ(chown(path.c_str(), OTHER, SHARED), 0);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        const int status = runAs(PLAYER, c.groups, [&] {
            const bool may = plat::mayReplaceFile(path);
            const int whyNot = errno;
            const bool saved = plat::replaceFile(path, "new", 0644);
            const bool updated = plat::updateFile(path, 100, [](std::string& text) {
                text = "new";
                return true;
            });
            return may || saved || updated || errno != whyNot ? DISAGREE : whyNot;
        });
        ASSERT_NE(status, CANNOT_BECOME) << "cannot become the player";
        EXPECT_EQ(status, EACCES);
        std::string text;
        ASSERT_TRUE(plat::readWholeRegularFile(path, 100, text));
        EXPECT_EQ(text, "0123456789");
        EXPECT_EQ(entries(), 5) << "something left beside the path";
    }
}

// Whether a descriptor of this process on the file at the path is open for
// writing, as a byte-range lock (what flock is on NFS) needs it to be.
bool lockableForWriting(const std::string& path)
{
    struct stat file {};
    if (stat(path.c_str(), &file) != 0)
        return false;
    bool found = false;
    DIR* fds = opendir("/proc/self/fd");
    while (dirent* e = fds ? readdir(fds) : nullptr) {
        const int fd = std::atoi(e->d_name);
        struct stat st {};
        if (e->d_name[0] == '.' || fstat(fd, &st) != 0 || st.st_dev != file.st_dev || st.st_ino != file.st_ino)
            continue;
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        if (fcntl(fd, F_SETLK, &range) == 0) {
            range.l_type = F_UNLCK;
            fcntl(fd, F_SETLK, &range);
            found = true;
        }
    }
    if (fds)
        closedir(fds);
    return found;
}

// The update locks the file through a descriptor open for writing. What it
// cannot write is refused before the lock is tried - here another holder
// keeps it, so trying would end in EWOULDBLOCK - for the reason a
// replacement gives, and change never sees the text.
TEST_F(RegularFile, AnUpdateLocksThroughAWritableDescriptorAndRefusesFirstWhatItMayNotWrite)
{
    const struct {
        const char* name;
        unsigned fileMode; // of the regular file "file", the links' target
        int error;
    } cases[] = {
        {"file", 0644, 0},        {"file", 0600, 0},       {"file", 0444, EACCES}, {"file", 0, EACCES},
        {"link", 0644, ELOOP},    {"zero", 0644, ELOOP},   {"dir", 0644, EISDIR},  {"fifo", 0644, EINVAL},
        {"missing", 0644, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.fileMode));
        const std::string file = dir + "/file";
        std::ofstream(file) << "0123456789";
        const int held = open(file.c_str(), O_RDONLY);
        ASSERT_GE(held, 0);
        if (c.error != 0) {
            ASSERT_EQ(flock(held, LOCK_EX), 0);
        }
        ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
        bool changed = false, lockable = false;
        errno = 0;
        const bool updated = plat::updateFile(
            dir + "/" + c.name, 100,
            [&](std::string& text) {
                changed = true;
                lockable = lockableForWriting(file);
                text = "new";
                return true;
            },
            0);
        const int error = errno;
        close(held);
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);
        EXPECT_EQ(updated, c.error == 0);
        EXPECT_EQ(changed, c.error == 0);
        std::string text;
        ASSERT_TRUE(plat::readWholeRegularFile(file, 100, text));
        if (c.error == 0) {
            EXPECT_TRUE(lockable) << "no descriptor on the file open for writing while it was locked";
            EXPECT_EQ(text, "new");
        } else {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(text, "0123456789");
        }
        EXPECT_EQ(entries(), 5) << "something made or left beside the path";
    }
}

// Every open of the file breaks another process's lease on it: the update's
// (for writing) a read lease, a read's any write lease. A holder that lets
// go when asked is waited for, within the lock's wait, and the update or
// the read goes on; one that keeps the file past the wait refuses it as a
// held lock does, and the file stays as it was. Neither open ever blocks.
TEST_F(RegularFile, AnOpenWaitsForALeaseHolderToLetGoButNotPastTheWait)
{
    const struct {
        const char* what;
        bool reading;  // a read meeting a write lease, or an update a read lease
        bool letsGo;
    } cases[] = {
        {"an update, a holder that lets go when asked", false, true},
        {"an update, a holder that keeps the file", false, false},
        {"a read, a holder that lets go when asked", true, true},
        {"a read, a holder that keeps the file", true, false},
    };
    const std::string file = dir + "/file";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file) << "0123456789";
        LeaseHolder holder(file, c.letsGo, c.reading ? F_WRLCK : F_RDLCK);
        if (!holder.holding)
            GTEST_SKIP() << "no lease can be taken on a file here";
        bool changed = false;
        std::string text = "old";
        errno = 0;
        const bool done = c.reading ? plat::readWholeRegularFile(file, 100, text)
                                    : plat::updateFile(file, 100, [&](std::string& t) {
                                          changed = true;
                                          t = "new";
                                          return true;
                                      });
        const int error = errno;
        EXPECT_TRUE(holder.end()) << "the holder was never asked to let go";
        EXPECT_EQ(done, c.letsGo);
        if (!c.letsGo) {
            EXPECT_EQ(error, EWOULDBLOCK);
        }
        if (c.reading) {
            EXPECT_EQ(text, c.letsGo ? "0123456789" : "");
        } else {
            EXPECT_EQ(changed, c.letsGo);
            ASSERT_TRUE(plat::readWholeRegularFile(file, 100, text));
            EXPECT_EQ(text, c.letsGo ? "new" : "0123456789");
        }
        EXPECT_EQ(entries(), 5) << "something made or left beside the path";
    }
}

// A read takes a shared lock on the file: it waits while a save holds the
// file (and may be writing it in place), gives up past the wait, and goes
// on beside other readers.
TEST_F(RegularFile, AReadWaitsForASaveThatHoldsTheFile)
{
    const std::string file = dir + "/file";
    const int saver = open(file.c_str(), O_RDWR);
    ASSERT_GE(saver, 0);
    ASSERT_EQ(flock(saver, LOCK_EX), 0);
    std::string text = "old";
    errno = 0;
    EXPECT_FALSE(plat::readWholeRegularFile(file, 100, text, nullptr, 50));
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(text, "");

    // The save ends while the read waits: it reads what the save wrote.
    std::thread save([&] {
        const timespec pause{0, 100 * 1000000L};
        nanosleep(&pause, nullptr);
        (void)!pwrite(saver, "new", 3, 0);
        (void)!ftruncate(saver, 3);
        flock(saver, LOCK_UN);
    });
    EXPECT_TRUE(plat::readWholeRegularFile(file, 100, text));
    save.join();
    EXPECT_EQ(text, "new");

    ASSERT_EQ(flock(saver, LOCK_SH), 0);
    EXPECT_TRUE(plat::readWholeRegularFile(file, 100, text, nullptr, 0)) << "another reader kept this one out";
    EXPECT_EQ(text, "new");
    close(saver);
}

} // namespace
