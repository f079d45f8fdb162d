#include "platform/regularFile.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

namespace plat {

FileKind fileKind(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return FileKind::Missing;
    return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
}

namespace {

// A descriptor of the regular file at the path, opened with the given access
// flags; -1 with errno set. Non-blocking while it opens, so that a FIFO
// without a writer does not hold the open, and an open for writing that
// meets another process's read lease fails at once (EWOULDBLOCK); the kind
// is checked on what was opened, not on the name. Nothing is ever created
// or emptied.
int openRegular(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    const int now = ::fcntl(fd, F_GETFL);
    if (now >= 0)
        ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
    return fd;
}

} // namespace

int openRegularFile(const std::string& path) { return openRegular(path, O_RDONLY); }

namespace {

// Reads up to limit bytes from fd into out; false on a read error.
bool readUpTo(int fd, std::size_t limit, std::string& out)
{
    char buffer[4096];
    while (out.size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - out.size());
        const ssize_t got = ::read(fd, buffer, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

// Reads the regular file open at fd whole, within maxBytes, as
// readWholeRegularFile does; the descriptor stays open.
bool readWhole(int fd, std::size_t maxBytes, std::string& out, unsigned int* mode)
{
    out.clear();
    struct stat st {};
    // One byte past the limit tells a file that fits from one that does not.
    bool ok = ::fstat(fd, &st) == 0 && readUpTo(fd, maxBytes + 1, out);
    int error = errno;
    if (ok && out.size() > maxBytes) {
        ok = false;
        error = EFBIG;
    }
    if (!ok) {
        out.clear();
        errno = error;
        return false;
    }
    if (mode)
        *mode = st.st_mode & 07777;
    return true;
}

} // namespace

bool readWholeRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, unsigned int* mode)
{
    out.clear();
    const int fd = openRegularFile(path);
    if (fd < 0)
        return false;
    const bool ok = readWhole(fd, maxBytes, out, mode);
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

namespace {

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The folder holding the path, as a name that opens it.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// One entry of an access ACL: its tag (ACL_USER_OBJ, ACL_USER, ...), the
// user or group a named entry (ACL_USER, ACL_GROUP) is for, and its
// permission (read 4, write 2, run 1).
struct AclEntry {
    acl_tag_t tag;
    id_t id;
    unsigned int perm;
};

// The regular file a replacement takes the place of.
struct OldFile {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    unsigned int mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    // What the caller itself may do with it (read 4, write 2, run 1): all
    // it may have on a new file that becomes its own.
    unsigned int callerMay = 0;
    // The access ACL's entries, when it says more than the mode.
    bool hasAcl = false;
    std::vector<AclEntry> acl;
};

// False, with errno set to error.
bool refuse(int error)
{
    errno = error;
    return false;
}

// Whether the caller may reach the path so (R_OK, W_OK, X_OK), asked for
// the user and group the kernel opens, makes and renames with: the
// effective ones. access() asks for the real ones, which differ in a
// program installed setgid games to share its table with the games group.
bool mayAccess(const std::string& path, int how)
{
    return ::faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0;
}

// Whether the file at the path may be replaced; a regular file there is
// described in old (but for its ACL). errno tells why not.
bool mayReplace(const std::string& path, OldFile& old)
{
    const std::string folder = folderOf(path);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // Nothing there: a new file needs a folder it can be made in.
        return errno == ENOENT && mayAccess(folder, W_OK | X_OK);
    }
    if (S_ISLNK(st.st_mode))
        return refuse(ELOOP);
    if (S_ISDIR(st.st_mode))
        return refuse(EISDIR);
    if (!S_ISREG(st.st_mode))
        return refuse(EINVAL);
    if ((st.st_mode & 0222) == 0)
        return refuse(EACCES);   // root passes every permission check, not this one
    struct stat in {};
    if (!mayAccess(path, W_OK) || !mayAccess(folder, W_OK | X_OK) || ::stat(folder.c_str(), &in) != 0)
        return false;
    // In a sticky folder only the owner of the file or of the folder may
    // rename over the file.
    const uid_t caller = ::geteuid();
    if ((in.st_mode & S_ISVTX) && caller != 0 && caller != st.st_uid && caller != in.st_uid)
        return refuse(EPERM);
    old.present = true;
    old.device = st.st_dev;
    old.inode = st.st_ino;
    old.mode = st.st_mode & 07777;
    old.owner = st.st_uid;
    old.group = st.st_gid;
    old.callerMay = (mayAccess(path, R_OK) ? 4u : 0u) | 2u | (mayAccess(path, X_OK) ? 1u : 0u);
    return true;
}

// Frees what libacl handed out.
struct FreeAcl {
    void operator()(void* p) const { ::acl_free(p); }
};
using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, FreeAcl>;

// ACL permissions and the mode's bits for them.
const struct {
    acl_perm_t perm;
    unsigned int bit;
} ACL_PERMS[] = {{ACL_READ, 4}, {ACL_WRITE, 2}, {ACL_EXECUTE, 1}};

bool named(acl_tag_t tag) { return tag == ACL_USER || tag == ACL_GROUP; }

// Where the ACL's entry with the tag (for the id, when the tag names one)
// is; the ACL's size when it has none.
std::size_t entryAt(const std::vector<AclEntry>& acl, acl_tag_t tag, id_t id = ACL_UNDEFINED_ID)
{
    std::size_t at = 0;
    while (at < acl.size() && (acl[at].tag != tag || (named(tag) && acl[at].id != id)))
        ++at;
    return at;
}

// The permission of that entry; none when there is none.
unsigned int permissionOf(const std::vector<AclEntry>& acl, acl_tag_t tag, id_t id = ACL_UNDEFINED_ID)
{
    const std::size_t at = entryAt(acl, tag, id);
    return at < acl.size() ? acl[at].perm : 0u;
}

// Reads the old file's access ACL into old, never through a link: the
// name is opened as a handle only (O_PATH), which follows no link and asks
// no permission on the file, so a table the caller may write but not read
// gives its ACL too; libacl reads it through the handle's name in /proc.
// An ACL that says no more than the mode, or a file system without ACLs
// (ENOTSUP), is none. One that cannot be read is a failure, so that no save
// drops one unseen, and so is something else put in the file's place since
// it was looked at (ELOOP for a link, EAGAIN for another file).
bool readAcl(const std::string& path, OldFile& old)
{
    const int handle = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat st {};
    int error = 0;
    if (::fstat(handle, &st) != 0)
        error = errno;
    else if (S_ISLNK(st.st_mode))
        error = ELOOP;
    else if (st.st_dev != old.device || st.st_ino != old.inode)
        error = EAGAIN;
    const std::string name = "/proc/self/fd/" + std::to_string(handle);
    const Acl acl(error ? nullptr : ::acl_get_file(name.c_str(), ACL_TYPE_ACCESS));
    const int unread = errno;
    ::close(handle);
    if (error)
        return refuse(error);
    if (!acl)
        return unread == ENOTSUP || refuse(unread);
    const int extended = ::acl_equiv_mode(acl.get(), nullptr);
    if (extended <= 0)
        return extended == 0 || refuse(EINVAL);
    acl_entry_t entry;
    int found = ::acl_get_entry(acl.get(), ACL_FIRST_ENTRY, &entry);
    for (; found == 1; found = ::acl_get_entry(acl.get(), ACL_NEXT_ENTRY, &entry)) {
        AclEntry e{ACL_UNDEFINED_TAG, ACL_UNDEFINED_ID, 0};
        acl_permset_t perms;
        if (::acl_get_tag_type(entry, &e.tag) != 0 || ::acl_get_permset(entry, &perms) != 0)
            return false;
        if (named(e.tag)) {
            void* id = ::acl_get_qualifier(entry);
            if (!id)
                return false;
            e.id = *static_cast<id_t*>(id);
            ::acl_free(id);
        }
        for (const auto& p : ACL_PERMS)
            if (::acl_get_perm(perms, p.perm) == 1)
                e.perm |= p.bit;
        old.acl.push_back(e);
    }
    old.hasAcl = found == 0;
    return old.hasAcl;
}

// Sets the entries as the access ACL of the file open at fd; that sets the
// mode's permission bits from them too.
bool setAcl(int fd, const std::vector<AclEntry>& entries)
{
    acl_t acl = ::acl_init(static_cast<int>(entries.size()));
    bool ok = acl != nullptr;
    for (std::size_t i = 0; ok && i < entries.size(); ++i) {
        const AclEntry& e = entries[i];
        acl_entry_t entry;
        acl_permset_t perms;
        ok = ::acl_create_entry(&acl, &entry) == 0 && ::acl_set_tag_type(entry, e.tag) == 0 &&
             (!named(e.tag) || ::acl_set_qualifier(entry, &e.id) == 0) && ::acl_get_permset(entry, &perms) == 0 &&
             ::acl_clear_perms(perms) == 0;
        for (const auto& p : ACL_PERMS)
            ok = ok && ((e.perm & p.bit) == 0 || ::acl_add_perm(perms, p.perm) == 0);
        ok = ok && ::acl_set_permset(entry, perms) == 0;
    }
    ok = ok && ::acl_set_fd(fd, acl) == 0;
    const int error = errno;
    if (acl)
        ::acl_free(acl);
    errno = error;
    return ok;
}

// The old file's ACL for a new one whose owner or group it could not keep.
// The new owner, the caller, gets no more than the caller had, and the new
// group no more than others had; the old owner and the old group, now
// neither, get entries naming them with what they had. The mask is then
// recomputed for what the entries need, but never lets through a
// permission that an entry carried over held beyond the old mask: no one
// gains, even where the old owner or group then gets less.
std::vector<AclEntry> aclForNewOwners(const OldFile& old, bool ownerKept, bool groupKept)
{
    std::vector<AclEntry> acl = old.acl;
    // An ACL with more than the mode's three entries has a mask.
    const unsigned int oldMask = permissionOf(acl, ACL_MASK);
    const unsigned int owner = permissionOf(acl, ACL_USER_OBJ), group = permissionOf(acl, ACL_GROUP_OBJ);
    const unsigned int groupHad = (group | permissionOf(acl, ACL_GROUP, old.group)) & oldMask;
    const unsigned int others = permissionOf(acl, ACL_OTHER);
    std::vector<std::size_t> given;
    const auto give = [&](acl_tag_t tag, id_t id, unsigned int perm) {
        const std::size_t at = entryAt(acl, tag, id);
        if (at == acl.size())
            acl.push_back({tag, id, perm});
        acl[at].perm = perm;
        given.push_back(at);
    };
    if (!ownerKept) {
        give(ACL_USER_OBJ, ACL_UNDEFINED_ID, owner & old.callerMay);
        give(ACL_USER, old.owner, owner);
    }
    if (!groupKept) {
        give(ACL_GROUP_OBJ, ACL_UNDEFINED_ID, group & others);
        give(ACL_GROUP, old.group, groupHad);
    }
    unsigned int wanted = 0, hidden = 0;
    for (std::size_t at = 0; at < acl.size(); ++at) {
        if (!named(acl[at].tag) && acl[at].tag != ACL_GROUP_OBJ)
            continue;
        wanted |= acl[at].perm;
        if (std::find(given.begin(), given.end(), at) == given.end())
            hidden |= acl[at].perm & ~oldMask;
    }
    give(ACL_MASK, ACL_UNDEFINED_ID, wanted & ~hidden);
    return acl;
}

// Gives the new file the old one's owner and group, as far as the caller
// may: a table root saves for the player stays the player's. A plain user
// cannot give a file away but may keep the group of one they belong to;
// where neither is allowed the file simply stays the caller's. Done before
// the mode is set, since a change of owner clears the set-id bits.
void keepOwner(int fd, const OldFile& old)
{
    if (::fchown(fd, old.owner, old.group) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.group);
}

// Gives the new file the old one's access: owner and group as far as the
// caller may, then the mode, then the access ACL (setting it sets the
// mode's permission bits from its entries, so it comes last). No one gets
// more than the old file gave them: an owner that could not be kept is the
// caller, with no more than the caller had; a group that could not be kept
// is the caller's, whose members get no more than anyone else had. With an
// ACL the old owner and group keep what they had through entries of their
// own (see aclForNewOwners); without one there is nowhere to keep it.
bool keepAccess(int fd, const OldFile& old, unsigned int mode)
{
    keepOwner(fd, old);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    const bool ownerKept = st.st_uid == old.owner, groupKept = st.st_gid == old.group;
    const unsigned int others = mode & 07;
    if (!ownerKept)
        mode = (mode & ~(S_ISUID | 0700u)) | (mode & (old.callerMay << 6));
    if (!groupKept)
        mode = (mode & ~(S_ISGID | 0070u)) | (mode & (others << 3));
    if (!old.hasAcl) {
        // The folder's default ACL may have given the new file one: its
        // named entries would let in people the old file did not. An ACL of
        // the mode alone takes it away in the very step that sets the
        // permission bits, so they never have a moment of access; the
        // set-id bits come after.
        const Acl modeOnly(::acl_from_mode(mode));
        if (!modeOnly || (::acl_set_fd(fd, modeOnly.get()) != 0 && errno != ENOTSUP))
            return false;
        return ::fchmod(fd, mode) == 0;
    }
    // Only the owner's bits until the ACL gives the rest.
    return ::fchmod(fd, mode & ~077u) == 0 &&
           setAcl(fd, ownerKept && groupKept ? old.acl : aclForNewOwners(old, ownerKept, groupKept));
}

// Syncs the folder, so that the rename in it is on the disk. The new file is
// in place either way, so a folder that cannot be synced is no failure of
// the replacement: telling the player it was not saved would be wrong.
void syncFolder(const std::string& path)
{
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A descriptor of the regular file now at the path, holding an exclusive
// flock on it; -1 with errno set when there is none or another holder keeps
// it longer than waitMs. The descriptor is open for writing: on NFS a flock
// is a byte-range lock, which takes one. It is never made, emptied or
// reached through a link.
int lockRegularFile(const std::string& path, int waitMs)
{
    const int STEP_MS = 5;
    int waited = 0;
    // One wait for everything that holds the file: the lease and the lock.
    const auto waitAStep = [&] {
        if (waited >= waitMs)
            return false;
        const timespec step{0, STEP_MS * 1000000L};
        ::nanosleep(&step, nullptr);
        waited += STEP_MS;
        return true;
    };
    for (;;) {
        const int fd = openRegular(path, O_RDWR | O_NOFOLLOW);
        if (fd < 0) {
            // A read lease (a file server's oplock or delegation) meets an
            // open for writing: the open, which does not block, fails but
            // asks the holder to let go. Blocking would wait out the
            // kernel's lease-break time, far past our wait.
            if (errno == EWOULDBLOCK && waitAStep())
                continue;
            return -1;
        }
        int locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EWOULDBLOCK && waitAStep())
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        if (locked != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        // The holder before us may have renamed a new file over the path:
        // the lock is then on a file nobody reads any more.
        struct stat held {}, now {};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
            held.st_ino == now.st_ino)
            return fd;
        ::close(fd);
        if (waited >= waitMs) {
            errno = EWOULDBLOCK;
            return -1;
        }
    }
}

} // namespace

bool mayReplaceFile(const std::string& path)
{
    OldFile old;
    return mayReplace(path, old);
}

bool replaceFile(const std::string& path, const std::string& text, unsigned int mode)
{
    OldFile old;
    if (!mayReplace(path, old) || (old.present && !readAcl(path, old)))
        return false;
    if (old.present)
        mode = old.mode;
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return false;
    int error = 0;
    const bool given = old.present ? keepAccess(fd, old, mode) : ::fchmod(fd, mode) == 0;
    if (!given || !writeAll(fd, text) || ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    syncFolder(path);
    return true;
}

bool updateFile(const std::string& path, std::size_t maxBytes, const std::function<bool(std::string& text)>& change,
                int waitMs)
{
    // The lock's descriptor is open for writing, which a read-only table
    // does not allow: what the replacement would refuse is refused first,
    // for the same reason.
    if (!mayReplaceFile(path))
        return false;
    const int fd = lockRegularFile(path, waitMs);
    if (fd < 0)
        return false;
    std::string text;
    unsigned int mode = 0;
    const bool ok = readWhole(fd, maxBytes, text, &mode) && change(text) && replaceFile(path, text, mode);
    const int error = errno;
    // Let go only now, with the new file in place for the next holder.
    ::close(fd);
    errno = error;
    return ok;
}

std::string executableFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

} // namespace plat
