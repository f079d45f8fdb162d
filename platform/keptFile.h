#pragma once
// The file a game installed setgid opens before it gives its group up: its
// shared high-score table. With the group gone it could not open the table
// again, so the descriptor is kept for the game's whole life, and every read
// and save of the table goes through it (plat::readWholeKeptFile,
// plat::updateKeptFile). A game without a set group keeps nothing: it opens
// its table by name each time, as its own files.
#include <string>

namespace plat {

struct KeptFile {
    std::string path;  // as it was opened: the name the game uses for it
    int fd = -1;       // -1: it could not be opened, for error's reason
    bool writable = false;
    int error = 0;
};

// Opens the file at the path (plat::openKeptFile) and keeps it, in place of
// any kept before; a failure is kept too, so that the file is never opened
// by name later with ids that may differ.
void keepFile(const std::string& path);

// The file kept under exactly this path, or nullptr.
const KeptFile* keptFile(const std::string& path);

// Closes the kept file; nothing is kept after.
void forgetKeptFile();

} // namespace plat
