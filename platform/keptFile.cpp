/*
 * Holds at most one opened file in file-wide state: keepFile closes any earlier one before
 * opening, keptFile returns it only for its exact path, and forgetKeptFile resets it.
 */
#include "platform/keptFile.h"

#include <unistd.h>

#include <cerrno>

#include "platform/regularFile.h"

namespace plat {

namespace {

KeptFile kept;
bool keeping = false;

} // namespace

void keepFile(const std::string& path)
{
    forgetKeptFile();
    kept.path = path;
    kept.fd = openKeptFile(path, kept.writable);
    kept.error = kept.fd < 0 ? errno : 0;
    keeping = true;
}

const KeptFile* keptFile(const std::string& path) { return keeping && kept.path == path ? &kept : nullptr; }

void forgetKeptFile()
{
    if (kept.fd >= 0)
        ::close(kept.fd);
    kept = KeptFile();
    keeping = false;
}

} // namespace plat
