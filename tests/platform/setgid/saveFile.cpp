// Saves a file as the game saves its table, for the test that installs a
// copy of this program setgid, as a game is installed setgid games:
//   save-file PATH TEXT
// Exits 0 when saved, with the errno that refused it when not, 254 when the
// test beforehand and the save disagree, 253 when it does not run with
// another effective group (set-id bits have no effect where it lies).
#include "platform/regularFile.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// A set-id program cannot be looked into by itself (it is not dumpable),
// so the leak checker, which must, would fail at exit.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    if (getegid() == getgid())
        return 253;
    const std::string path = argv[1], text = argv[2];
    const bool may = plat::mayReplaceFile(path);
    const bool saved = plat::updateFile(path, 4096, [&](std::string& old) {
        old = text;
        return true;
    });
    if (may != saved)
        return 254;
    return saved ? 0 : errno;
}
