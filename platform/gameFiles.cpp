#include "platform/gameFiles.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/regularFile.h"

// Set by the build from the install folders it was configured with.
#ifndef TESS_INSTALL_DATA_FROM_EXE
#define TESS_INSTALL_DATA_FROM_EXE "../share/games/tessaline"
#endif
#ifndef TESS_INSTALL_TABLE_FROM_EXE
#define TESS_INSTALL_TABLE_FROM_EXE "../var/games/tessaline"
#endif

namespace plat {

namespace {

const char* const GAME_NAME = "tessaline";

// folder/path with "." and ".." taken out by name. The executable's folder
// comes from the kernel with every link resolved, so going up by name goes
// where the file system would.
std::string joined(const std::string& folder, const std::string& path)
{
    const std::string whole = !path.empty() && path[0] == '/' ? path : folder + "/" + path;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos)
            end = whole.size();
        const std::string part = whole.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return out.empty() ? "/" : out;
}

std::string homeFolder(const std::function<const char*(const char*)>& env)
{
    const char* home = env("HOME");
    if (home && *home)
        return home;
    const struct passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

// $VARIABLE/tessaline, or fallback/tessaline under home.
std::string xdgFolder(const std::function<const char*(const char*)>& env, const char* variable,
                      const char* fallback)
{
    const char* value = env(variable);
    if (value && value[0] == '/')
        return joined(value, GAME_NAME);
    const std::string home = homeFolder(env);
    if (home.empty())
        return "";
    return joined(home, std::string(fallback) + "/" + GAME_NAME);
}

} // namespace

InstallPaths builtInstallPaths() { return {TESS_INSTALL_DATA_FROM_EXE, TESS_INSTALL_TABLE_FROM_EXE}; }

GameFolders findGameFolders(const std::string& exeFolder, const InstallPaths& install,
                            const std::function<bool(const std::string&)>& exists,
                            const std::function<const char*(const char*)>& env)
{
    GameFolders folders;
    folders.game = exeFolder;
    const std::string data = joined(exeFolder, install.dataFolder);
    // A plug-in list beside the executable, whatever it is, makes the build
    // tree's layout, so that a broken one is reported as it always was; so
    // does an install without its data folder.
    if (exeFolder.empty() || exists(exeFolder + "/plugins.cfg") || !exists(data + "/plugins.cfg"))
        return folders;
    folders.installed = true;
    folders.game = data;
    folders.settings = xdgFolder(env, "XDG_CONFIG_HOME", ".config");
    folders.log = xdgFolder(env, "XDG_STATE_HOME", ".local/state");
    folders.table = joined(exeFolder, install.tableFolder);
    return folders;
}

namespace {

bool anythingAt(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

const GameFolders& gameFolders()
{
    static const GameFolders folders =
        findGameFolders(executableFolder(), builtInstallPaths(), anythingAt,
                        [](const char* name) { return static_cast<const char*>(std::getenv(name)); });
    return folders;
}

GameFolders gameFoldersAtStart()
{
    // Every variable reads as the root folder, so that no home is looked up.
    GameFolders folders =
        findGameFolders(executableFolder(), builtInstallPaths(), anythingAt, [](const char*) { return "/"; });
    folders.settings.clear();
    folders.log.clear();
    return folders;
}

std::string gameFile(GameFile which) { return gameFile(gameFolders(), which); }

std::string gameFile(const GameFolders& folders, GameFile which)
{
    // A player's file goes into its own folder when installed; with no home
    // at all there is none, and the empty path is refused where it is used.
    auto inFolder = [&](const std::string& folder, const char* name) {
        if (!folders.installed)
            return std::string(name);
        return folder.empty() ? std::string() : folder + "/" + name;
    };
    switch (which) {
    case GameFile::Plugins:
        return "plugins.cfg";
    case GameFile::Resources:
        return "resources.cfg";
    case GameFile::ShippedSettings:
        return "ogre.cfg";
    case GameFile::Media:
        return "./media";
    case GameFile::Fonts:
        return "./fonts";
    case GameFile::Icon:
        return "tessaline.bmp";
    case GameFile::Settings:
        return inFolder(folders.settings, "ogre.cfg");
    case GameFile::EngineLog:
        return inFolder(folders.log, "Ogre.log");
    case GameFile::HighScores:
        return inFolder(folders.table, "scores.kes");
    }
    return {};
}

bool makeFolderFor(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    const std::string folder = path.substr(0, slash);
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    // Each missing folder from the top down; one made meanwhile by another
    // game is as good as one made here.
    for (std::size_t at = path.find('/', 1); at != std::string::npos && at <= slash; at = path.find('/', at + 1)) {
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (::stat(folder.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

} // namespace plat
