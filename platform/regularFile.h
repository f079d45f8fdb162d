#pragma once
// Opening the files the game reads, and replacing the few it writes. Only a regular file (or a link to one)
// is taken: a directory, FIFO or device in its place is refused at once, as
// if the file were missing, so nothing blocks on a pipe or reads forever
// from a device.
#include <cstddef>
#include <functional>
#include <string>

namespace plat {

enum class FileKind { Missing, Regular, Other };

// What is at the path, following links.
FileKind fileKind(const std::string& path);

// A read-only descriptor of the regular file at the path, or -1 with errno
// set (ENOENT when missing, EINVAL when something else stands there). The
// open never blocks, even on a FIFO. The caller closes the descriptor.
int openRegularFile(const std::string& path);

// How long a reader or a writer waits for another holder of the file: its
// lock, or a lease another process holds on it.
constexpr int FILE_LOCK_WAIT_MS = 2000;

// Reads the regular file at the path into out whole, or not at all: false
// (out empty, errno set) when it cannot be opened or read, and when it holds
// more than maxBytes (EFBIG), so a file too big is refused rather than cut.
// mode, when given, receives the file's permission bits. The read holds a
// shared lock (flock) on the file, so it never meets a save half done; a
// lease another process holds (a file server's oplock) is asked to let go.
// Both are waited for within waitMs milliseconds together; past that the
// read gives up (EWOULDBLOCK). The open never blocks, so a FIFO cannot hold
// it either.
bool readWholeRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                          unsigned int* mode = nullptr, int waitMs = FILE_LOCK_WAIT_MS);

// Whether replaceFile would take the path, asked before anything is
// written (the end screen asks it before it asks for a name), by the very
// test the save itself makes first. Nothing there is taken when the folder
// lets the caller make a file in it. Something there is taken when it is a
// regular file, not a link, with a write bit, that the caller may write:
// refused are a symbolic link (ELOOP), a directory (EISDIR), anything else
// but a regular file (EINVAL), a file with no write bit at all, which holds
// for root too, and one the caller may not write (EACCES, or EROFS on a
// read-only file system). The folder does not matter: a file that cannot be
// renamed over is written in place. The caller is its effective user and
// group, which the kernel writes with, not the real ones (a game installed
// setgid games opens its table with that group at its start instead, see
// openKeptFile).
// errno tells why not.
bool mayReplaceFile(const std::string& path);

// Puts text in place of the file at the path in one step, never changing
// who may do what with it: a regular file there keeps its owner, group,
// permission bits and access ACL, whoever saves it. It is held under an
// exclusive lock (as updateFile holds it, within FILE_LOCK_WAIT_MS), through
// a descriptor opened for writing without following a link, and then
// - where a new file can be given exactly the old one's owner, group, mode
//   and ACL (root; the owner when a member of the file's group; in a folder
//   the caller may write), the text is written whole to a fresh temporary
//   name beside it, created exclusively, given all four, synced, renamed
//   over the path, and the folder synced: a power failure leaves the old
//   file or the new one. A folder's default ACL never reaches the new file;
// - otherwise the file itself is written: the text at its start, cut to
//   its length, synced. Its inode and hard links stay too. Room is asked
//   for before a byte is written, so a full disk leaves it as it was.
// Nothing there: a new file with mode, written as by rename.
// Refused before anything is written where mayReplaceFile says no, and when
// the old file's ACL cannot be read or set (a file system without ACLs has
// none). On any failure errno tells why, the result is false, nothing is
// left beside the path, and the file is as it was (unless the disk itself
// fails part way through a write in place).
bool replaceFile(const std::string& path, const std::string& text, unsigned int mode);

// Reads the regular file at the path whole (as readWholeRegularFile), lets
// change turn the text into the new one, and puts that in place (as
// replaceFile), all as one step against every other caller for the same
// file: an exclusive advisory lock (flock) on the file is held from before
// the read until the new text is in place. No lock file is made: the lock is
// on the file itself, taken through a descriptor open for writing (on NFS a
// flock is a byte-range lock, which needs one), and a caller that got it on
// a file another caller has since replaced takes it again on the new one. A
// file replaceFile would refuse is refused before the lock, with its errno
// (see mayReplaceFile). Another process's lease on the file (a file
// server's oplock or delegation) is asked to let go and waited for, within
// the same waitMs milliseconds as the lock. A caller that cannot have both
// within that time (another holder hangs) gives up (EWOULDBLOCK).
// change returns false to leave the file as it is. The result is whether the
// file now holds the new text; on false nothing was written.
bool updateFile(const std::string& path, std::size_t maxBytes, const std::function<bool(std::string& text)>& change,
                int waitMs = FILE_LOCK_WAIT_MS);

// The file at the path opened to be kept: a game installed setgid opens its
// shared table so while it still holds the group, and reads and saves it
// through this descriptor after giving the group up for good. Only a
// regular file is opened (a link is refused with ELOOP, anything else with
// EINVAL), never blocking, for reading and writing where the caller may
// write it and it has a write bit (none refuses root too), for reading
// alone where writing is refused (writable tells which); -1 with errno set
// where it cannot be read either (ENOENT when missing). A lease another
// process holds is asked to let go and waited for within waitMs. The
// caller closes the descriptor.
int openKeptFile(const std::string& path, bool& writable, int waitMs = FILE_LOCK_WAIT_MS);

// readWholeRegularFile through a descriptor from openKeptFile, from the
// file's start, under the same shared lock. path names the file it was
// opened as: once another file stands there (renamed over it) or none, the
// kept one is a file nobody reads any more, and is refused (ESTALE). While
// the descriptor is open, no other process can take a lease that a read or
// a save through it would meet.
bool readWholeKeptFile(int fd, const std::string& path, std::size_t maxBytes, std::string& out,
                       int waitMs = FILE_LOCK_WAIT_MS);

// updateFile through a descriptor from openKeptFile open for writing
// (otherwise EACCES), refusing what readWholeKeptFile refuses and a file
// whose write bits have all gone. The file is always written in place,
// under the exclusive lock: room for the new text is reserved first, so
// that a full disk refuses before a byte changes; the text is written from
// the start, the file cut to its length and synced. Inode, owner, group,
// mode, ACL and hard links stay. The result is whether the file now holds
// the new text; a disk that fails part way through the write may leave
// the old text, the new one, or a mix of the two.
bool updateKeptFile(int fd, const std::string& path, std::size_t maxBytes,
                    const std::function<bool(std::string& text)>& change, int waitMs = FILE_LOCK_WAIT_MS);

// The folder the running executable lives in, without a trailing slash;
// empty when it cannot be found.
std::string executableFolder();

// The folder holding the path, as a name that opens it: "." for a bare
// name, "/" for a file at the root.
std::string folderOf(const std::string& path);

} // namespace plat
