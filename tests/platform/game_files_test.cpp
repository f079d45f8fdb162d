/*
 * Tests how the game finds its folders and names its files, and how it makes a file's missing
 * folders. Machine answers findGameFolders' questions about which files exist and which
 * environment variables are set from a path set and a map, so no real file system is read.
 * gameFile then turns the resulting GameFolders and a GameFile into a path. The MakeFolder tests
 * alone work on a real scratch tree under /tmp.
 */
#include "platform/gameFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

using plat::GameFile;

// The data folder and the shared variable folder, relative to the executable's folder: from
// "/home/p/opt/games" they give "/home/p/opt/share/games/tessaline" and
// "/home/p/opt/var/games/tessaline".
const plat::InstallPaths PATHS{"../share/games/tessaline", "../var/games/tessaline"};

// A machine the folder search sees: the paths that exist and the environment variables that are
// set.
struct Machine {
    std::set<std::string> paths;
    std::map<std::string, std::string> env;

    plat::GameFolders folders(const std::string& exeFolder, const plat::InstallPaths& install = PATHS) const
    {
        // A path exists only if it is in the set exactly; a variable missing from the map reads as
        // null, as getenv gives for an unset one.
        return plat::findGameFolders(
            exeFolder, install, [this](const std::string& p) { return paths.count(p) > 0; },
            [this](const char* name) -> const char* {
                auto it = env.find(name);
                // The pointer is into the map's own string, so it stays valid while this Machine
                // and its env are left unchanged.
                return it == env.end() ? nullptr : it->second.c_str();
            });
    }
};

TEST(GameFiles, TheLayoutFollowsWhereTheExecutableFindsItsFiles)
{
    struct Case {
        const char* what;
        std::set<std::string> paths;
        std::string exeFolder;
        bool installed;
        std::string game;
    };
    // A plugins.cfg beside the executable wins even when the prefix's data folder has one too.
    // With no executable folder nothing is installed and the game folder is empty, whatever
    // exists. A prefix of "/" gives "/share/..." with no doubled slash.
    const Case cases[] = {
        {"a plug-in list beside the executable: the build tree",
         {"/b/run/plugins.cfg", "/b/share/games/tessaline/plugins.cfg"}, "/b/run", false, "/b/run"},
        {"the data folder of the executable's prefix", {"/opt/t/share/games/tessaline/plugins.cfg"}, "/opt/t/games",
         true, "/opt/t/share/games/tessaline"},
        {"neither: the build tree, so the missing list is reported beside the executable", {}, "/b/run", false,
         "/b/run"},
        {"the executable's folder unknown", {"/share/games/tessaline/plugins.cfg"}, "", false, ""},
        {"a prefix of /", {"/share/games/tessaline/plugins.cfg"}, "/games", true, "/share/games/tessaline"},
    };
    for (const Case& c : cases) {
        Machine m;
        m.paths = c.paths;
        // Uses the default PATHS, so the prefix is the executable's parent folder.
        const plat::GameFolders f = m.folders(c.exeFolder);
        EXPECT_EQ(f.installed, c.installed) << c.what;
        EXPECT_EQ(f.game, c.game) << c.what;
    }
}

TEST(GameFiles, TheBuildTreeKeepsEveryFileBesideTheExecutable)
{
    Machine m;
    m.paths = {"/b/run/plugins.cfg"};
    m.env = {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "/home/p/cfg"}};
    // XDG_CONFIG_HOME is set here, yet the build tree keeps the settings beside the executable
    // rather than in it.
    const plat::GameFolders f = m.folders("/b/run");
    // Named relative to the folder the game enters, as the game always has.
    const std::pair<GameFile, const char*> files[] = {
        {GameFile::Plugins, "plugins.cfg"}, {GameFile::Resources, "resources.cfg"},
        {GameFile::ShippedSettings, "ogre.cfg"}, {GameFile::Settings, "ogre.cfg"},
        {GameFile::EngineLog, "Ogre.log"}, {GameFile::HighScores, "scores.kes"},
        {GameFile::Media, "./media"}, {GameFile::Fonts, "./fonts"}, {GameFile::Icon, "tessaline.bmp"},
    };
    for (const auto& [file, path] : files)
        EXPECT_EQ(plat::gameFile(f, file), path) << path;
}

TEST(GameFiles, AnInstalledGameKeepsEachPlayersFilesInThatPlayersFolders)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::string settings, log;
    };
    // Trailing slashes on HOME or an XDG folder add no doubled slash. An empty or relative XDG
    // folder falls back to the default under HOME.
    const Case cases[] = {
        {"no XDG folders: the defaults in the home",
         {{"HOME", "/home/p"}},
         "/home/p/.config/tessaline/ogre.cfg",
         "/home/p/.local/state/tessaline/Ogre.log"},
        {"XDG folders given",
         {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "/x/conf"}, {"XDG_STATE_HOME", "/x/state/"}},
         "/x/conf/tessaline/ogre.cfg",
         "/x/state/tessaline/Ogre.log"},
        {"empty and relative XDG folders count as unset",
         {{"HOME", "/home/p/"}, {"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", "state"}},
         "/home/p/.config/tessaline/ogre.cfg",
         "/home/p/.local/state/tessaline/Ogre.log"},
    };
    for (const Case& c : cases) {
        Machine m;
        m.paths = {"/usr/share/games/tessaline/plugins.cfg"};
        m.env = c.env;
        // An absolute variable folder is taken as it stands, not joined to the prefix.
        const plat::GameFolders f = m.folders("/usr/games", {"../share/games/tessaline", "/var/games/tessaline"});
        ASSERT_TRUE(f.installed) << c.what;
        EXPECT_EQ(plat::gameFile(f, GameFile::Settings), c.settings) << c.what;
        EXPECT_EQ(plat::gameFile(f, GameFile::EngineLog), c.log) << c.what;
        // The shared table is the machine's, wherever the player's files go;
        // the read-only files are in the data folder the game enters.
        EXPECT_EQ(plat::gameFile(f, GameFile::HighScores), "/var/games/tessaline/scores.kes") << c.what;
        EXPECT_EQ(plat::gameFile(f, GameFile::Plugins), "plugins.cfg") << c.what;
        EXPECT_EQ(plat::gameFile(f, GameFile::ShippedSettings), "ogre.cfg") << c.what;
        EXPECT_EQ(f.game, "/usr/share/games/tessaline") << c.what;
    }
}

TEST(GameFiles, AnInstallUnderItsOwnPrefixKeepsTheTableThere)
{
    Machine m;
    m.paths = {"/home/p/opt/share/games/tessaline/plugins.cfg"};
    m.env = {{"HOME", "/home/p"}};
    const plat::GameFolders f = m.folders("/home/p/opt/games");
    EXPECT_EQ(plat::gameFile(f, GameFile::HighScores), "/home/p/opt/var/games/tessaline/scores.kes");
}

// With no HOME in the map the home comes from the real password database, which the test cannot
// predict. Only an absolute path ending in the usual settings name is checked.
TEST(GameFiles, WithoutAHomeVariableThePasswordDatabaseGivesTheHome)
{
    Machine m;
    m.paths = {"/usr/share/games/tessaline/plugins.cfg"};
    const plat::GameFolders f = m.folders("/usr/games");
    const std::string settings = plat::gameFile(f, GameFile::Settings);
    ASSERT_FALSE(settings.empty());
    EXPECT_EQ(settings.front(), '/');
    EXPECT_NE(settings.find("/.config/tessaline/ogre.cfg"), std::string::npos) << settings;
}

// Gives each test a fresh folder: mkdtemp replaces the XXXXXX in place, and TearDown removes the
// whole tree.
class MakeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/tessaline-folders.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        top = name;
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf " + top).c_str()), 0); }
    std::string top;
};

TEST_F(MakeFolder, MakesEveryMissingFolderForThePlayerAlone)
{
    const std::string file = top + "/home/.local/state/tessaline/Ogre.log";
    ASSERT_TRUE(plat::makeFolderFor(file));
    struct stat st {};
    ASSERT_EQ(stat((top + "/home/.local/state/tessaline").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Every folder made, the outermost new one under top included, is the player's alone (0700).
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(stat((top + "/home").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // Made already, and a name without a folder: nothing to do.
    EXPECT_TRUE(plat::makeFolderFor(file));
    // A bare name has no folder to make, so it succeeds without touching anything.
    EXPECT_TRUE(plat::makeFolderFor("ogre.cfg"));
}

TEST_F(MakeFolder, LeavesWhateverStandsInTheWayAsItIs)
{
    struct Case {
        const char* what;
        const char* setUp;  // run in the folder
        const char* file;
        int error;
    };
    // Each case puts something that is not a folder where a folder of the path must go. The call
    // must fail with the given errno and leave that thing as it was.
    const Case cases[] = {
        {"a file where the folder goes", "echo x >tessaline", "tessaline/ogre.cfg", ENOTDIR},
        {"a FIFO where the folder goes", "mkfifo tessaline", "tessaline/ogre.cfg", ENOTDIR},
        {"a file where a parent goes", "echo x >.config", ".config/tessaline/ogre.cfg", ENOTDIR},
        {"a link to nowhere where the folder goes", "ln -s nowhere tessaline", "tessaline/ogre.cfg", ENOENT},
    };
    for (const Case& c : cases) {
        // Each case gets its own subfolder named by its index in cases (0 to 3), so the obstacles
        // never meet.
        const std::string dir = top + "/" + std::to_string(&c - cases);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(std::system(("cd " + dir + " && " + c.setUp).c_str()), 0) << c.what;
        // Cleared so the errno checked afterwards can only come from makeFolderFor.
        errno = 0;
        EXPECT_FALSE(plat::makeFolderFor(dir + "/" + c.file)) << c.what;
        EXPECT_EQ(errno, c.error) << c.what;
        struct stat st {};
        // lstat on the path's first part, so a dangling link is seen as the link itself and not
        // followed.
        ASSERT_EQ(lstat((dir + "/" + std::string(c.file).substr(0, std::string(c.file).find('/'))).c_str(), &st), 0);
        EXPECT_FALSE(S_ISDIR(st.st_mode)) << c.what;
    }
}

TEST_F(MakeFolder, AFolderThroughALinkIsTaken)
{
    // A player's ~/.config kept elsewhere and linked in.
    ASSERT_EQ(mkdir((top + "/elsewhere").c_str(), 0755), 0);
    // A relative link resolves inside top. Making the folder through it must land in elsewhere, so
    // a link to a folder counts as that folder.
    ASSERT_EQ(symlink("elsewhere", (top + "/.config").c_str()), 0);
    ASSERT_TRUE(plat::makeFolderFor(top + "/.config/tessaline/ogre.cfg"));
    struct stat st {};
    EXPECT_EQ(stat((top + "/elsewhere/tessaline").c_str(), &st), 0);
}

} // namespace
