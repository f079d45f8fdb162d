// A save whose ACL calls fail, seen from below: this executable stands
// between the game's code and libacl, failing the calls a test names.
#include "platform/regularFile.h"
#include "tests/app/folder_snapshot.h"
#include "tests/platform/run_as.h"

#include <acl/libacl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The errno each call fails with while a test asks; 0: passed on.
int getFails = 0, setFails = 0, cmpFails = 0;

template <typename F> F next(const char* name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

} // namespace

extern "C" acl_t acl_get_fd(int fd)
{
    static const auto real = next<acl_t (*)(int)>("acl_get_fd");
    if (getFails) {
        errno = getFails;
        return nullptr;
    }
    return real(fd);
}

extern "C" int acl_set_fd(int fd, acl_t acl)
{
    static const auto real = next<int (*)(int, acl_t)>("acl_set_fd");
    if (setFails) {
        errno = setFails;
        return -1;
    }
    return real(fd, acl);
}

extern "C" int acl_cmp(acl_t a, acl_t b)
{
    static const auto real = next<int (*)(acl_t, acl_t)>("acl_cmp");
    if (cmpFails) {
        errno = cmpFails;
        return -1;
    }
    return real(a, b);
}

namespace {

std::string contents(const std::string& path)
{
    std::string text;
    plat::readWholeRegularFile(path, 100, text);
    return text;
}

// Any libacl call that fails refuses the save before anything is written,
// by rename or in place, with the call's errno; the table stays as it was.
TEST(AclFaults, AFailedAclCallRefusesTheSaveBeforeAnythingIsWritten)
{
    const uid_t PLAYER = 65534, OTHER = 1;
    const gid_t PLAYERS = 65534, SHARED = 100;
    const struct {
        const char* what;
        int* fails;
        bool asAnotherUser; // the table another's, written in place
    } cases[] = {
        {"reading the table's ACL", &getFails, false},
        {"setting it on the new file", &setFails, false},
        {"comparing what the new file got", &cmpFails, false},
        {"reading the ACL of a table written in place", &getFails, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asAnotherUser && geteuid() != 0) {
            std::cout << "skipped: " << c.what << ": only root can save as another user\n";
            continue;
        }
        char pattern[] = "/tmp/tessaline-acl.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string dir = pattern, path = dir + "/scores.kes";
        std::ofstream(path) << "old";
        ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
        if (c.asAnotherUser) {
            ASSERT_EQ(chown(path.c_str(), OTHER, SHARED), 0);
            ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        }
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        *c.fails = EIO;
        const auto save = [&] { return plat::replaceFile(path, "new", 0644) ? 0 : errno; };
        const int status = c.asAnotherUser ? runAs(PLAYER, {PLAYERS}, save) : save();
        *c.fails = 0;
        ASSERT_NE(status, CANNOT_BECOME);
        EXPECT_EQ(status, EIO);
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(contents(path), "old");
        EXPECT_EQ(folderSnapshot(dir).size(), 1u) << "something left beside the table";
        // Without the fault the same save goes through.
        EXPECT_EQ(c.asAnotherUser ? runAs(PLAYER, {PLAYERS}, save) : save(), 0);
        EXPECT_EQ(contents(path), "new");
        std::system(("rm -rf '" + dir + "'").c_str());
    }
}

} // namespace
