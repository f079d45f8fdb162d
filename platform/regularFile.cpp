#include "platform/regularFile.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <type_traits>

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
// without a writer does not hold the open, and an open that meets another
// process's lease fails at once (EWOULDBLOCK); the kind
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

// One wait, shared by everything that holds the file: a lease and a lock
// together never take longer than the time given.
class Wait {
public:
    explicit Wait(int ms) : left(ms) {}

    // Sleeps one step; false when the time is up.
    bool step()
    {
        if (left <= 0)
            return false;
        const timespec pause{0, STEP_MS * 1000000L};
        ::nanosleep(&pause, nullptr);
        left -= STEP_MS;
        return true;
    }

    bool over() const { return left <= 0; }

private:
    static const int STEP_MS = 5;
    int left;
};

// Opens the regular file as openRegular does, trying again within the wait
// while another process's lease stands in the way: the open that failed
// (EWOULDBLOCK) has asked the holder to let go. A blocking open would wait
// out the kernel's lease-break time, far past ours, and would let a FIFO
// hold it.
int openWaiting(const std::string& path, int flags, Wait& wait)
{
    for (;;) {
        const int fd = openRegular(path, flags);
        if (fd >= 0 || errno != EWOULDBLOCK || !wait.step())
            return fd;
    }
}

// Takes the flock (LOCK_SH or LOCK_EX) within the wait; errno tells why
// not (EWOULDBLOCK: held too long).
bool flockWaiting(int fd, int how, Wait& wait)
{
    int locked = ::flock(fd, how | LOCK_NB);
    while (locked != 0 && errno == EWOULDBLOCK && wait.step())
        locked = ::flock(fd, how | LOCK_NB);
    return locked == 0;
}

// As flockWaiting, closing the descriptor on failure.
bool lockWaiting(int fd, int how, Wait& wait)
{
    if (flockWaiting(fd, how, wait))
        return true;
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
}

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
    // A descriptor kept open has been read before: it starts over.
    bool ok = ::fstat(fd, &st) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 && readUpTo(fd, maxBytes + 1, out);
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

bool readWholeRegularFile(const std::string& path, std::size_t maxBytes, std::string& out, unsigned int* mode,
                          int waitMs)
{
    out.clear();
    Wait wait(waitMs);
    const int fd = openWaiting(path, O_RDONLY, wait);
    // A shared lock: a save writing the file in place holds it exclusively,
    // and what it has half written is never read.
    if (fd < 0 || !lockWaiting(fd, LOCK_SH, wait))
        return false;
    const bool ok = readWhole(fd, maxBytes, out, mode);
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

namespace {

// Writes the whole text at the descriptor's offset, or from the file's
// start (a rewrite in place) whatever the offset.
bool writeAll(int fd, const std::string& text, bool fromStart = false)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = fromStart
                              ? ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done))
                              : ::write(fd, text.data() + done, text.size() - done);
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

// False, with errno set to error.
bool refuse(int error)
{
    errno = error;
    return false;
}

// Whether the caller may reach the path so (R_OK, W_OK, X_OK), asked for
// the effective user and group, as an open judges it: a game installed
// setgid games writes the table with the games group.
bool mayAccess(const std::string& path, int how)
{
    return ::faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0;
}

// Whether the caller may write the file at the path: a regular file, not a
// link, with a write bit (root passes every permission check but this
// one), that the effective user and group may write. errno tells why not.
bool mayWrite(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode))
        return refuse(ELOOP);
    if (S_ISDIR(st.st_mode))
        return refuse(EISDIR);
    if (!S_ISREG(st.st_mode))
        return refuse(EINVAL);
    if ((st.st_mode & 0222) == 0)
        return refuse(EACCES);
    return mayAccess(path, W_OK);
}

// Frees what libacl handed out.
struct FreeAcl {
    void operator()(void* p) const { ::acl_free(p); }
};
using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, FreeAcl>;

// The access ACL of the file open at fd (one of the mode alone when it has
// none of its own), in acl; false when it cannot be read. A file system
// that keeps no ACLs leaves acl empty and is no failure.
bool accessAclOf(int fd, Acl& acl)
{
    acl.reset(::acl_get_fd(fd));
    return acl || errno == ENOTSUP;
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

// Whether the file open at fd is the one at the path now: one renamed over
// or removed is a file nobody reads any more (ESTALE).
bool stillAt(int fd, const std::string& path)
{
    struct stat held {}, now {};
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
        held.st_ino == now.st_ino)
        return true;
    return refuse(ESTALE);
}

// A descriptor of the regular file now at the path, open with the flags
// (for writing: on NFS a flock is a byte-range lock, which takes one) and
// holding an exclusive flock on it; -1 with errno set when there is none
// or another holder keeps it past the wait. It is never made, emptied or
// reached through a link.
int lockRegularFile(const std::string& path, int flags, Wait& wait)
{
    for (;;) {
        const int fd = openWaiting(path, flags | O_NOFOLLOW, wait);
        if (fd < 0 || !lockWaiting(fd, LOCK_EX, wait))
            return -1;
        // The holder before us may have renamed a new file over the path:
        // the lock is then on a file nobody reads any more.
        if (stillAt(fd, path))
            return fd;
        ::close(fd);
        if (wait.over()) {
            errno = EWOULDBLOCK;
            return -1;
        }
    }
}

// How a replacement by rename went.
enum class Renamed { DONE, FAILED, CANNOT_KEEP };

// Removes the temporary and says how it went, errno kept.
Renamed dropTemporary(int fd, const std::string& temporary, Renamed result)
{
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    ::unlink(temporary.c_str());
    errno = error;
    return result;
}

// Puts text in place of the locked file by a new file renamed over it, when
// the new file can be given exactly the old one's owner, group, mode and
// access ACL (acl; empty where the file system keeps none): root can; a
// plain user only where the file is theirs and its group one of theirs.
// The old ACL is set on the new file as it is, which also takes away one a
// folder's default ACL gave it. CANNOT_KEEP, with nothing left behind, where
// the new file cannot be the old one's equal or the folder takes no new
// file.
Renamed replaceByRename(const std::string& path, const struct stat& old, const Acl& acl, const std::string& text)
{
    if (!mayAccess(folderOf(path), W_OK | X_OK))
        return Renamed::CANNOT_KEEP;
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? Renamed::CANNOT_KEEP : Renamed::FAILED;
    // Owner and group first: a change of them clears the set-id bits, and
    // the ACL may clear the set-group-id bit, so the mode comes last.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        return dropTemporary(fd, temporary, Renamed::CANNOT_KEEP);
    if ((acl && ::acl_set_fd(fd, acl.get()) != 0) || ::fchmod(fd, old.st_mode & 07777) != 0)
        return dropTemporary(fd, temporary, Renamed::FAILED);
    // The kernel drops a set-group-id bit the caller may not set, quietly.
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return dropTemporary(fd, temporary, Renamed::FAILED);
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid || (now.st_mode & 07777) != (old.st_mode & 07777))
        return dropTemporary(fd, temporary, Renamed::CANNOT_KEEP);
    if (acl) {
        Acl given;
        if (!accessAclOf(fd, given) || !given)
            return dropTemporary(fd, temporary, Renamed::FAILED);
        const int differs = ::acl_cmp(given.get(), acl.get());
        if (differs != 0)
            return dropTemporary(fd, temporary, differs == 1 ? Renamed::CANNOT_KEEP : Renamed::FAILED);
    }
    if (!writeAll(fd, text) || ::fsync(fd) != 0)
        return dropTemporary(fd, temporary, Renamed::FAILED);
    const int closed = ::close(fd);
    if (closed != 0)
        return dropTemporary(-1, temporary, Renamed::FAILED);
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        // A sticky folder lets only the owners of the file or the folder
        // rename over it.
        return dropTemporary(-1, temporary, errno == EPERM || errno == EACCES ? Renamed::CANNOT_KEEP : Renamed::FAILED);
    syncFolder(path);
    return Renamed::DONE;
}

// Puts text in place of the locked file in the file itself: owner, group,
// mode, ACL, inode and hard links stay as they are. Room for the text is
// asked for first, so a full disk refuses before a byte is changed; a file
// system that cannot say goes on.
bool writeInPlace(int fd, const struct stat& old, const std::string& text)
{
    const off_t size = static_cast<off_t>(text.size());
    if (size > old.st_size && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        return false;
    return writeAll(fd, text, true) && ::ftruncate(fd, size) == 0 && ::fdatasync(fd) == 0;
}

// Puts text in place of the file locked at fd: by rename where the new file
// can be the old one's equal, in place otherwise. The ACL is read before
// anything is written, and one that cannot be read refuses the save.
bool writeLocked(int fd, const std::string& path, const std::string& text)
{
    struct stat old {};
    Acl acl;
    if (::fstat(fd, &old) != 0 || !accessAclOf(fd, acl))
        return false;
    switch (replaceByRename(path, old, acl, text)) {
    case Renamed::DONE:
        return true;
    case Renamed::FAILED:
        return false;
    case Renamed::CANNOT_KEEP:
        break;
    }
    return writeInPlace(fd, old, text);
}

// Makes a new file at the path, where none is, with the mode.
bool createFile(const std::string& path, const std::string& text, unsigned int mode)
{
    if (!mayAccess(folderOf(path), W_OK | X_OK))
        return false;
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, text) || ::fsync(fd) != 0) {
        dropTemporary(fd, temporary, Renamed::FAILED);
        return false;
    }
    if (::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        dropTemporary(-1, temporary, Renamed::FAILED);
        return false;
    }
    syncFolder(path);
    return true;
}

} // namespace

bool mayReplaceFile(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        // Nothing there: a new file needs a folder it can be made in.
        return errno == ENOENT && mayAccess(folderOf(path), W_OK | X_OK);
    return mayWrite(path);
}

bool replaceFile(const std::string& path, const std::string& text, unsigned int mode)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT && createFile(path, text, mode);
    if (!mayWrite(path))
        return false;
    Wait wait(FILE_LOCK_WAIT_MS);
    const int fd = lockRegularFile(path, O_WRONLY, wait);
    if (fd < 0)
        return false;
    const bool ok = writeLocked(fd, path, text);
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

bool updateFile(const std::string& path, std::size_t maxBytes, const std::function<bool(std::string& text)>& change,
                int waitMs)
{
    // What the save would refuse is refused before the lock, for the same
    // reason: the lock's descriptor is open for writing.
    if (!mayReplaceFile(path))
        return false;
    Wait wait(waitMs);
    const int fd = lockRegularFile(path, O_RDWR, wait);
    if (fd < 0)
        return false;
    std::string text;
    const bool ok = readWhole(fd, maxBytes, text, nullptr) && change(text) && writeLocked(fd, path, text);
    const int error = errno;
    // Let go only now, with the new text in place for the next holder.
    ::close(fd);
    errno = error;
    return ok;
}

int openKeptFile(const std::string& path, bool& writable, int waitMs)
{
    writable = false;
    // Nothing but a regular file is opened at all: opening a device may
    // act on it.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
        return -1;
    }
    Wait wait(waitMs);
    const int fd = openWaiting(path, O_RDWR | O_NOFOLLOW, wait);
    if (fd >= 0) {
        if (::fstat(fd, &st) == 0 && (st.st_mode & 0222) != 0) {
            writable = true;
            return fd;
        }
        // No write bit at all: no save, whoever the caller is.
        ::close(fd);
    } else if (errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY) {
        return -1;
    }
    return openWaiting(path, O_RDONLY | O_NOFOLLOW, wait);
}

bool readWholeKeptFile(int fd, const std::string& path, std::size_t maxBytes, std::string& out, int waitMs)
{
    out.clear();
    Wait wait(waitMs);
    if (fd < 0)
        return refuse(EBADF);
    if (!flockWaiting(fd, LOCK_SH, wait))
        return false;
    const bool ok = stillAt(fd, path) && readWhole(fd, maxBytes, out, nullptr);
    const int error = errno;
    ::flock(fd, LOCK_UN);
    errno = error;
    return ok;
}

bool updateKeptFile(int fd, const std::string& path, std::size_t maxBytes,
                    const std::function<bool(std::string& text)>& change, int waitMs)
{
    const int access = fd < 0 ? -1 : ::fcntl(fd, F_GETFL);
    if (access < 0 || (access & O_ACCMODE) != O_RDWR)
        return refuse(fd < 0 ? EBADF : EACCES);
    Wait wait(waitMs);
    if (!flockWaiting(fd, LOCK_EX, wait))
        return false;
    std::string text;
    struct stat old {};
    // The write bits are asked again: taken away since the start, they
    // refuse the save as they would a new open.
    const bool ok = stillAt(fd, path) && ::fstat(fd, &old) == 0 &&
                    ((old.st_mode & 0222) != 0 || refuse(EACCES)) && readWhole(fd, maxBytes, text, nullptr) &&
                    change(text) && writeInPlace(fd, old, text);
    const int error = errno;
    // Let go only now, with the new text in place for the next holder.
    ::flock(fd, LOCK_UN);
    errno = error;
    return ok;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string executableFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

} // namespace plat
