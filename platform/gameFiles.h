#pragma once
// Where each of the game's files lives. Two layouts:
//  - the build tree: everything beside the executable, in the folder the
//    game enters at start (plugins.cfg beside the executable says so);
//  - installed: the read-only files in the data folder (entered at start),
//    each player's settings in $XDG_CONFIG_HOME/tessaline (default
//    ~/.config/tessaline), the engine's log in $XDG_STATE_HOME/tessaline
//    (default ~/.local/state/tessaline), and the shared high-score table in
//    the games state folder of the install.
// Which one applies is found from where the executable is, never from how
// it was built, so a copy of the build tree's folder plays as the build
// tree does. A read-only file is named relative to the entered folder,
// which keeps the names the game prints short; the others are absolute.
#include <functional>
#include <string>

namespace plat {

enum class GameFile {
    Plugins,          // the engine's plug-in list
    Resources,        // the engine's resource list
    ShippedSettings,  // the settings the game ships with, read when a player has none
    Media,            // the folder of music and sound effects
    Fonts,            // the folder of the font
    Icon,             // the window icon, a BMP
    Settings,         // the player's saved settings
    EngineLog,        // the engine's log
    HighScores,       // the high-score table
};

// Where an installed game keeps its files, as seen from the executable's
// folder: relative paths are taken from there, absolute ones as they are.
struct InstallPaths {
    std::string dataFolder;   // the read-only files
    std::string tableFolder;  // the shared high-score table
};

// The install the build configured.
InstallPaths builtInstallPaths();

struct GameFolders {
    bool installed = false;
    std::string game;      // entered at start; the read-only files are named relative to it
    std::string settings;  // empty: the entered folder
    std::string log;
    std::string table;
};

// The folders for an executable in exeFolder. exists tells whether anything
// (a file, folder, link, FIFO) stands at a path; env reads the environment.
// An XDG folder that is unset, empty or relative (which the XDG rules call
// invalid) gives way to its default under home, which is $HOME, or the
// user's home from the password database when that is unset or empty.
GameFolders findGameFolders(const std::string& exeFolder, const InstallPaths& install,
                            const std::function<bool(const std::string&)>& exists,
                            const std::function<const char*(const char*)>& env);

// The running game's folders, found once, on first use, from the running
// executable and the environment.
const GameFolders& gameFolders();

// The running game's folder and its table's folder, as gameFolders() finds
// them, found from the executable alone: neither the environment nor the
// password database (whose modules are code of their own) is read, and the
// settings' and the log's folders are left empty. What a game installed
// setgid needs while it still holds the group.
GameFolders gameFoldersAtStart();

// The path of the running game's file.
std::string gameFile(GameFile which);
std::string gameFile(const GameFolders& folders, GameFile which);

// Makes the folder the file at the path goes into, with every missing
// parent, as the XDG rules ask (0700, the player's alone). A path without a
// folder, or one whose folder exists, needs nothing. Returns false with
// errno set when a folder cannot be made; whatever stands in the way (a
// file, a FIFO, a dangling link) is left as it is, and the file's own open
// then fails with its own reason.
bool makeFolderFor(const std::string& path);

} // namespace plat
