// The end screen over a finished game's scene (a stand-in for the play
// screen): its outcome line, the keys it ignores, Return back to the menu,
// and the name entry when the score makes the high-score table.
#include "tests/screens/screen_fixture.h"

#include "app/HighScoreFile.h"
#include "app/NameEntry.h"
#include "app/Screens.h"
#include "app/SoundManager.h"
#include "app/TextFrame.h"
#include "model/ModelManager.h"
#include "platform/gameGroup.h"
#include "platform/keptFile.h"
#include "platform/loginName.h"
#include "tests/app/folder_snapshot.h"
#include "tests/platform/lease_holder.h"
#include "tests/platform/run_as.h"
#include "tests/platform/scratch_folder.h"

#include <Ogre.h>
#include <Overlay/OgreOverlaySystem.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <vector>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

// A finished game's scene: its own scene manager, camera and viewport, kept
// while the end screen is shown, and taken down by its exit.
class StandInPlay : public DefaultGameState {
public:
    void enter() override
    {
        Ogre::Root* root = Ogre::Root::getSingletonPtr();
        scene = root->createSceneManager();
        camera = scene->createCamera("PlayCamera");
        root->getAutoCreatedWindow()->addViewport(camera);
        entered = true;
        exited = paused = resumed = false;
    }
    void exit() override
    {
        Ogre::Root* root = Ogre::Root::getSingletonPtr();
        root->getAutoCreatedWindow()->removeAllViewports();
        root->destroySceneManager(scene);
        exited = true;
    }
    void pause() override { paused = true; }
    void resume() override { resumed = true; }
    bool frameStarted(const Ogre::FrameEvent&) override
    {
        ++frames;
        return true;
    }

    Ogre::SceneManager* scene = nullptr;
    Ogre::Camera* camera = nullptr;
    bool entered = false, exited = false, paused = false, resumed = false;
    int frames = 0;
};

StandInPlay standIn;

} // namespace

class EndScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (IsSkipped())
            return;
        startOverAFinishedGame();
    }
    // The table and a finished game under the end screen, once the window is up.
    void startOverAFinishedGame()
    {
        JustEndedState::path = path;
        HighScoresState::path = path;
        SoundManager::getSingleton().setPaused(SOUND_MENU_MUSIC, true);
        game->changeState(&standIn);
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        JustEndedState::path = HIGH_SCORE_FILE;
        HighScoresState::path = HIGH_SCORE_FILE;
        ScreenTest::TearDown();
    }
    void endGame(bool won)
    {
        gameWon = won;
        game->pushState(&justEndedState);
    }
    void type(const std::string& text)
    {
        for (char c : text)
            press(30, static_cast<unsigned char>(c));
    }
    std::string contents()
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    unsigned musicPosition()
    {
        unsigned p = 0;
        SoundManager::getSingleton().sounds[SOUND_MENU_MUSIC].second.getPosition(&p);
        return p;
    }

    const std::string path = std::string(TESS_RUN_DIR) + "/end_screen_test_scores.kes";
};

TEST_F(EndScreenTest, OutcomeLineInTheBodyColourOverTheUnchangingScene)
{
    for (bool won : {true, false}) {
        SCOPED_TRACE(won);
        const std::size_t managers = game->root->getSceneManagers().size();
        endGame(won);
        EXPECT_TRUE(standIn.paused);
        EXPECT_EQ(caption(justEndedState.outcomeText), won ? "You Won!  Press ENTER" : "You Lost!  Press ENTER");
        EXPECT_EQ(leftOf(justEndedState.outcomeText), 340);
        EXPECT_EQ(topOf(justEndedState.outcomeText), 25);
        EXPECT_TRUE(shownOnScreen(justEndedState.outcomeText));
        EXPECT_EQ(colourOf(justEndedState.outcomeText), colourSchemes[schemeIndex][0]);
        EXPECT_EQ(game->window->getNumViewports(), 1u); // the play scene's
        frame(1100);
        EXPECT_EQ(standIn.frames, 0);
        EXPECT_FALSE(shownOnScreen(justEndedState.promptText)); // no score given: no name asked
        EXPECT_FALSE(shownOnScreen(justEndedState.scoreText));  // and no score shown

        for (int key : {input::KC_ESCAPE, input::KC_SPACE, input::KC_UP, input::KC_DOWN, input::KC_LEFT,
                        input::KC_RIGHT, input::KC_P, input::KC_O, input::KC_BACK})
            press(key);
        EXPECT_EQ(top(), &justEndedState);

        press(input::KC_RETURN);
        EXPECT_EQ(top(), &menuState);
        EXPECT_EQ(game->states.size(), 1u);
        EXPECT_TRUE(standIn.resumed);
        EXPECT_TRUE(standIn.exited);
        // The end screen's own scene manager went back with it; the stand-in's
        // went at its exit and the menu made one.
        EXPECT_EQ(game->root->getSceneManagers().size(), managers);
        game->changeState(&standIn);
    }
}

TEST_F(EndScreenTest, ReturnUnpausesTheMenuMusic)
{
    endGame(true);
    const unsigned before = musicPosition();
    usleep(300000);
    EXPECT_EQ(musicPosition(), before); // paused while the game ran
    press(input::KC_RETURN);
    // The mixer is waited for, not a guessed time: a loaded machine plays
    // it later, and only music left paused runs out the deadline.
    bool moved = false;
    for (int waited = 0; waited < 30000 && !moved; waited += 10) {
        moved = musicPosition() > before;
        if (!moved)
            usleep(10000);
    }
    EXPECT_TRUE(moved) << "the menu music stayed at " << before << " ms";
}

TEST_F(EndScreenTest, AScoreThatMakesTheTableAsksForTheNameAndReturnWritesIt)
{
    std::ofstream(path) << "Best\nann\n9000\nbob\n7000\ncyd\n5000\ndee\n3000\neve\n1000\n";
    justEndedState.setFinalScore(8000);
    endGame(true);
    frame(1100);
    EXPECT_TRUE(nameEntryEnabled);
    EXPECT_TRUE(shownOnScreen(justEndedState.promptText));
    EXPECT_TRUE(shownOnScreen(justEndedState.nameText));
    EXPECT_EQ(caption(justEndedState.promptText), "Well played.  Enter your name:");
    EXPECT_EQ(topOf(justEndedState.promptText), 50);
    EXPECT_EQ(topOf(justEndedState.nameText), 75);
    EXPECT_EQ(caption(justEndedState.nameText), "_");
    // The score under the name entry, in the outcome's colour.
    EXPECT_EQ(caption(justEndedState.scoreText), "Score 8000");
    EXPECT_TRUE(shownOnScreen(justEndedState.scoreText));
    EXPECT_EQ(leftOf(justEndedState.scoreText), 340);
    EXPECT_EQ(topOf(justEndedState.scoreText), 105);
    EXPECT_EQ(colourOf(justEndedState.scoreText), colourOf(justEndedState.outcomeText));

    type("Zx");
    EXPECT_EQ(caption(justEndedState.nameText), "Zx_");
    press(input::KC_BACK);
    press(input::KC_BACK);
    press(input::KC_BACK); // nothing left to take
    EXPECT_EQ(caption(justEndedState.nameText), "_");
    press(input::KC_SPACE, ' '); // a blank would split the entry
    type("Kestrel99");           // one more than fits
    EXPECT_EQ(caption(justEndedState.nameText), "Kestrel9_");
    press(input::KC_ESCAPE, 27);
    EXPECT_EQ(top(), &justEndedState);

    press(input::KC_RETURN, '\r');
    EXPECT_EQ(contents(), "Best\nann\n9000\nKestrel9\n8000\nbob\n7000\ncyd\n5000\ndee\n3000\n");
    EXPECT_FALSE(nameEntryEnabled);
    // The table shows the player's row, over a scene of its own; any key
    // there leads to the menu.
    ASSERT_EQ(top(), &highScoresState);
    EXPECT_EQ(game->states.size(), 1u);
    EXPECT_TRUE(standIn.exited);
    EXPECT_EQ(caption(highScoresState.nameTexts[1]), "Kestrel9");
    EXPECT_EQ(caption(highScoresState.scoreTexts[1]), "8000");
    EXPECT_TRUE(shownOnScreen(highScoresState.nameTexts[1]));
    frame(1200);
    press(45, 'x');
    EXPECT_EQ(top(), &menuState);

    // The score is good for its own game only.
    game->changeState(&standIn);
    endGame(false);
    EXPECT_FALSE(nameEntryEnabled);
}

// The rows of window pixels a text lights, the end screen's other texts
// blanked for the picture: the first and the last (-1, -1: none).
struct LitRows {
    int first = -1, last = -1;
};

class EndScreenLayout : public EndScreenTest, public ::testing::WithParamInterface<std::pair<unsigned, unsigned>> {
protected:
    void SetUp() override
    {
        ScreenTest::start(GetParam().first, GetParam().second);
        if (IsSkipped())
            return;
        EndScreenTest::startOverAFinishedGame();
    }

    LitRows rowsOf(TextItem* only)
    {
        TextItem* texts[] = {justEndedState.outcomeText, justEndedState.promptText, justEndedState.nameText,
                             justEndedState.scoreText};
        std::string captions[4];
        for (int i = 0; i < 4; ++i) {
            captions[i] = caption(texts[i]);
            if (texts[i] != only)
                texts[i]->setText("");
        }
        // The play screen draws the texts over its scene; the stand-in has
        // them drawn for the picture.
        standIn.scene->addRenderQueueListener(game->overlaySystem);
        game->root->renderOneFrame();
        standIn.scene->removeRenderQueueListener(game->overlaySystem);
        const unsigned w = game->window->getWidth(), h = game->window->getHeight();
        std::vector<unsigned char> rgb(std::size_t(w) * h * 3, 0);
        Ogre::PixelBox box(w, h, 1, Ogre::PF_BYTE_RGB, rgb.data());
        game->window->copyContentsToMemory(box, box);
        for (int i = 0; i < 4; ++i)
            texts[i]->setText(captions[i]);
        LitRows rows;
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w * 3; ++x)
                if (rgb[std::size_t(y) * w * 3 + x] > 40) {
                    rows.last = int(y);
                    if (rows.first < 0)
                        rows.first = int(y);
                    break;
                }
        return rows;
    }
};

// The name line, the cursor alone or a full name with every low glyph, its
// shadow one frame pixel below, stands clear of the score's line under it:
// as far from it as the outcome line stands from the prompt under that.
TEST_P(EndScreenLayout, TheNameLineNeverTouchesTheScoreUnderIt)
{
    std::ofstream(path) << "Best\nann\n9000\nbob\n7000\ncyd\n5000\ndee\n3000\neve\n1000\n";
    justEndedState.setFinalScore(8000);
    endGame(false);
    frame(1100);
    ASSERT_TRUE(nameEntryEnabled);
    const float scale = TextFrame::fitting(GetParam().first, GetParam().second).scale;
    const LitRows outcome = rowsOf(justEndedState.outcomeText);
    const LitRows prompt = rowsOf(justEndedState.promptText);
    const LitRows score = rowsOf(justEndedState.scoreText);
    ASSERT_GE(outcome.first, 0);
    ASSERT_GE(score.first, 0);
    const int lineGap = prompt.first - outcome.last;
    for (const std::string name : {"", "gjpqy_,;"}) {
        SCOPED_TRACE("the name \"" + name + "\"");
        for (char c : name)
            press(30, static_cast<unsigned char>(c));
        ASSERT_EQ(caption(justEndedState.nameText), name + "_");
        const LitRows line = rowsOf(justEndedState.nameText);
        ASSERT_GE(line.first, 0);
        const int shadowLast = line.last + int(std::ceil(scale));
        EXPECT_GT(score.first, shadowLast + 1) << "the name line's last row " << line.last << ", the score's first "
                                               << score.first;
        EXPECT_GE(score.first - line.last, lineGap) << "the outcome line stands " << lineGap << " rows from the prompt";
        std::printf("[ layout ] %ux%u: outcome %d-%d, prompt %d-%d, name \"%s\" %d-%d, score %d-%d\n", GetParam().first,
                    GetParam().second, outcome.first, outcome.last, prompt.first, prompt.last, name.c_str(), line.first,
                    line.last, score.first, score.last);
        for (std::size_t i = 0; i < name.size(); ++i)
            press(input::KC_BACK);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EndScreenLayout,
                         ::testing::Values(std::make_pair(800u, 600u),
                                           // wide: scaled down to its height, centred across
                                           std::make_pair(1024u, 480u)));

// A score off the table, or no table at all, asks nothing and says nothing;
// a table there that cannot be read says at once that the score is not
// saved, whatever the score. Nothing is written either way.
TEST_F(EndScreenTest, AScoreOffTheTableOrABadFileAsksNothingAndWritesNothing)
{
    const struct {
        const char* text; // null: no table
        int score;
        bool notSaved;
    } cases[] = {
        {"Best\nann\n9000\nbob\n7000\ncyd\n5000\ndee\n3000\neve\n1000\n", 500, false}, // too low
        {"Best\nann\n9000\nbob\n", 500, true},                                         // short
        {nullptr, 50000, false},                                                         // missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no table");
        std::remove(path.c_str());
        if (c.text)
            std::ofstream(path) << c.text;
        justEndedState.setFinalScore(c.score);
        endGame(false);
        frame(1100);
        EXPECT_FALSE(nameEntryEnabled);
        EXPECT_EQ(shownOnScreen(justEndedState.promptText), c.notSaved);
        if (c.notSaved) {
            EXPECT_EQ(caption(justEndedState.promptText), "Score not saved");
        }
        // The score under the outcome line: right under it with nothing
        // between, under the notice when one shows.
        EXPECT_EQ(caption(justEndedState.scoreText), "Score " + std::to_string(c.score));
        EXPECT_TRUE(shownOnScreen(justEndedState.scoreText));
        EXPECT_EQ(topOf(justEndedState.scoreText), c.notSaved ? 105 : 50);
        type("joe");
        press(input::KC_RETURN, '\r');
        EXPECT_EQ(top(), &menuState);
        EXPECT_EQ(contents(), c.text ? c.text : "");
        EXPECT_EQ(std::ifstream(path).good(), c.text != nullptr);
        game->changeState(&standIn);
    }
}

// Another program holding the table under a lease: one that lets go when
// asked costs nothing, and the name is asked; one that keeps it past the
// wait leaves a table that cannot be read, and the player is told at once.
TEST_F(EndScreenTest, ATableHeldUnderALeaseIsWaitedForOrSaidNotSaved)
{
    const char* table = "Best\nann\n9000\nbob\n7000\ncyd\n5000\ndee\n3000\neve\n1000\n";
    for (const bool letsGo : {true, false}) {
        SCOPED_TRACE(letsGo ? "a holder that lets go" : "a holder that keeps the table");
        std::ofstream(path) << table;
        LeaseHolder holder(path, letsGo, F_WRLCK);
        if (!holder.holding)
            GTEST_SKIP() << "no write lease can be taken on a file here";
        justEndedState.setFinalScore(8000);
        endGame(false);
        EXPECT_TRUE(holder.end()) << "the holder was never asked to let go";
        frame(1100);
        EXPECT_EQ(nameEntryEnabled, letsGo);
        EXPECT_TRUE(shownOnScreen(justEndedState.promptText));
        EXPECT_EQ(caption(justEndedState.promptText), letsGo ? "Well played.  Enter your name:" : "Score not saved");
        EXPECT_EQ(shownOnScreen(justEndedState.nameText), letsGo);
        type("kim");
        press(input::KC_RETURN, '\r');
        EXPECT_EQ(top(), letsGo ? static_cast<GameState*>(&highScoresState) : &menuState);
        EXPECT_EQ(contents(), letsGo ? "Best\nann\n9000\nkim\n8000\nbob\n7000\ncyd\n5000\ndee\n3000\n" : table);
        game->changeState(&standIn);
    }
}

// "Press ENTER" at once keeps the score, under the player's login name as
// the table holds it.
TEST_F(EndScreenTest, ReturnBeforeANameKeepsTheScoreUnderTheLoginName)
{
    const std::string name = defaultPlayerName(plat::loginName());
    ASSERT_FALSE(plat::loginName().empty()) << "the test's user has no entry in the password database";
    std::ofstream(path) << "Best\nann\n9000\nbob\n7000\ncyd\n5000\ndee\n3000\neve\n1000\n";
    justEndedState.setFinalScore(99999);
    endGame(true);
    press(input::KC_RETURN, '\r');
    ASSERT_EQ(top(), &highScoresState);
    EXPECT_EQ(caption(highScoresState.nameTexts[0]), name);
    EXPECT_EQ(caption(highScoresState.scoreTexts[0]), "99999");
    EXPECT_EQ(contents(), "Best\n" + name + "\n99999\nann\n9000\nbob\n7000\ncyd\n5000\ndee\n3000\n");
    press(45, 'x');
    EXPECT_EQ(top(), &menuState);
}

// --- the table's file against what can stand at its path ---
//
// Each row lays out a fresh folder, then takes the rewrite and, in another
// fresh folder, the end screen's entry through it. Afterwards the folder
// must hold exactly what it held before, but for the table's new bytes when
// the row expects them: no temporary file left, no link or FIFO followed or
// replaced, the mode kept. The row also says what the player is told.

namespace {

const std::string TABLE_ROWS = "ann\n9000\n___\n7000\ncyd\n5000\ndee\n3000\neve\n1000\n";
const std::string TABLE = "Best\n" + TABLE_ROWS;
// The rewrite with "kim", and the end screen entering 8000 under "kim".
const std::string REWRITTEN = "Best\nann\n9000\nkim\n7000\ncyd\n5000\ndee\n3000\neve\n1000\n";
const std::string ENTERED = "Best\nann\n9000\nkim\n8000\n___\n7000\ncyd\n5000\ndee\n3000\n";
// Exactly as big as a table may be.
const std::string FULL_SIZE = std::string(HIGH_SCORE_FILE_MAX_BYTES - TABLE_ROWS.size() - 1, 'x') + "\n" + TABLE_ROWS;
const std::string FULL_SIZE_REWRITTEN = std::string(FULL_SIZE).replace(FULL_SIZE.find("___"), 3, "kim");
// Room for 8000 under a name of eight characters, and not a byte more.
const std::string ROOM_FOR_ANY_NAME = FULL_SIZE.substr(5);
const std::string ROOM_FOR_ANY_NAME_REWRITTEN =
    std::string(ROOM_FOR_ANY_NAME).replace(ROOM_FOR_ANY_NAME.find("___"), 3, "kimberly");
const std::string ROOM_FOR_ANY_NAME_ENTERED =
    ROOM_FOR_ANY_NAME.substr(0, ROOM_FOR_ANY_NAME.find('\n') + 1) +
    "ann\n9000\nkimberly\n8000\n___\n7000\ncyd\n5000\ndee\n3000\n";
// Four names of 1,100 characters: the text crosses the limit in the fourth.
const std::string LONG_NAMES = "Best\n" + std::string(1100, 'a') + " 9\n" + std::string(1100, 'b') + " 8\n" +
                               std::string(1100, 'c') + " 7\n" + std::string(1100, 'd') + " 6\n___ 5\n";
const std::string UNSORTED = "Best\nann\n500\nbob\n9000\n___\n100\ndee\n7000\neve\n3000\n";
const std::string LATIN1 = "Best\nJ\xfcrgen\n9000\n___\n7000\ncyd\n5000\ndee\n3000\neve\n1000\n";

using Folder = ScratchFolder;

// The folder as it should be: as before, but for the table's bytes.
std::map<std::string, std::string> withTable(std::map<std::string, std::string> before, const char* bytes)
{
    if (bytes) {
        std::string& table = before["scores.kes"];
        std::size_t contents = 0;
        for (int field = 0; field < 3; ++field)
            contents = table.find(' ', contents) + 1;
        table = table.substr(0, contents) + bytes;
    }
    return before;
}

enum class Told {
    SAVED,        // back on the menu
    NOT_SAVED,    // "Score not saved" until Return
    REFUSED,      // "Score not saved" at once, no name asked; Return goes back to the menu
    NOT_ASKED,    // no name asked; Return goes back to the menu
    STILL_ASKING, // Return keeps the entry open for another name
};

struct FileCase {
    const char* what;
    // Lays out the folder; false when the machine cannot, with the reason.
    std::function<bool(Folder&, std::string& why)> make;
    const char* afterRewrite; // the table's bytes; null: the folder unchanged
    Told told;
    const char* afterEntry;
    std::string name = "kim";
    const char* shownFirst = nullptr; // the high-score screen's first name, when it matters
    bool setgidGames = false; // the game saves as a player outside games, installed setgid games
};

// The player and groups of a game installed setgid games.
const uid_t PLAYER = 65534;
const gid_t PLAYERS = 65534, GAMES = 60;

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.what; }

// The usual table in the folder, with the given mode.
std::function<bool(Folder&, std::string&)> table(const std::string& text, mode_t mode = 0644)
{
    return [text, mode](Folder& f, std::string&) {
        f.put("scores.kes", text, mode);
        return true;
    };
}

// The usual table on a small file system of its own, which `then` fills or
// makes read-only.
std::function<bool(Folder&, std::string&)> onSmallFileSystem(bool (Folder::*then)() const)
{
    return [then](Folder& f, std::string& why) {
        why = "cannot mount a small file system here (needs root and mount rights)";
        if (!f.mountSmall())
            return false;
        f.put("scores.kes", TABLE);
        return (f.*then)();
    };
}

// The usual table as another user's, saved here by root.
std::function<bool(Folder&, std::string&)> anotherUsersTable(uid_t owner, gid_t group, mode_t mode)
{
    return [owner, group, mode](Folder& f, std::string& why) {
        why = "only root may save another user's table";
        if (geteuid() != 0)
            return false;
        f.put("scores.kes", TABLE, mode);
        return chown(f.path.c_str(), owner, group) == 0 && chmod(f.path.c_str(), mode) == 0;
    };
}

// The usual table of the owner (the player's unless said) and the games
// group, in that group's folder, which only the group may write: a game
// installed setgid games saves it.
std::function<bool(Folder&, std::string&)> gamesGroupTable(uid_t owner = PLAYER, mode_t mode = 0664)
{
    return [owner, mode](Folder& f, std::string& why) {
        why = "only root may lay out the games group's folder";
        if (geteuid() != 0)
            return false;
        f.put("scores.kes", TABLE, mode);
        return chown(f.dir.c_str(), 0, GAMES) == 0 && chmod(f.dir.c_str(), 0775) == 0 &&
               chown(f.path.c_str(), owner, GAMES) == 0 && chmod(f.path.c_str(), mode) == 0;
    };
}

const FileCase FILE_CASES[] = {
    {"a plain table", table(TABLE), REWRITTEN.c_str(), Told::SAVED, ENTERED.c_str()},
    {"mode 600 is kept", table(TABLE, 0600), REWRITTEN.c_str(), Told::SAVED, ENTERED.c_str()},
    {"another user's table saved by root: owner, group and mode kept", anotherUsersTable(65534, 65534, 0600),
     REWRITTEN.c_str(), Told::SAVED, ENTERED.c_str()},
    {"a table of another user and group saved by root: both kept", anotherUsersTable(1, 65534, 0664),
     REWRITTEN.c_str(), Told::SAVED, ENTERED.c_str()},
    {"the games group's table saved by a game setgid games", gamesGroupTable(), REWRITTEN.c_str(), Told::SAVED,
     ENTERED.c_str(), "kim", nullptr, true},
    {"root's table of the games group saved for a player outside it by a game setgid games: still root's",
     gamesGroupTable(0, 0664), REWRITTEN.c_str(), Told::SAVED, ENTERED.c_str(), "kim", nullptr, true},
    {"the games group's table that games may only read: opened for reading at the start, told at once",
     gamesGroupTable(0, 0644), nullptr, Told::REFUSED, nullptr, "kim", nullptr, true},
    {"a table of mode 000 for a player who is not root: told at once",
     [](Folder& f, std::string& why) {
         if (geteuid() == 0)
             return gamesGroupTable(PLAYER, 0)(f, why);
         f.put("scores.kes", TABLE, 0);
         return true;
     },
     nullptr,
     Told::REFUSED, nullptr, "kim", nullptr, true},
    {"a read-only table", table(TABLE, 0444), nullptr, Told::REFUSED, nullptr},
    {"a table with no permission at all, which root reads but the writer refuses",
     [](Folder& f, std::string& why) {
         why = "only root reads a table of mode 000";
         f.put("scores.kes", TABLE, 0);
         return geteuid() == 0;
     },
     nullptr, Told::REFUSED, nullptr},
    {"no table: none is made",
     [](Folder&, std::string&) { return true; }, nullptr, Told::NOT_ASKED, nullptr},
    {"the table a link to a table",
     [](Folder& f, std::string&) {
         f.put("real.kes", TABLE);
         f.link("real.kes", "scores.kes");
         return true;
     },
     nullptr, Told::REFUSED, nullptr},
    {"links at temporary names",
     [](Folder& f, std::string&) {
         f.put("scores.kes", TABLE);
         f.put("victim", "precious\n");
         for (const char* name : {".new", ".tmp", "~", ".XXXXXX"})
             f.link("victim", std::string("scores.kes") + name);
         return true;
     },
     REWRITTEN.c_str(), Told::SAVED, ENTERED.c_str()},
    {"a FIFO at a temporary name",
     [](Folder& f, std::string&) {
         f.put("scores.kes", TABLE);
         return mkfifo((f.path + ".new").c_str(), 0644) == 0;
     },
     REWRITTEN.c_str(), Told::SAVED, ENTERED.c_str()},
    {"the table a FIFO",
     [](Folder& f, std::string&) { return mkfifo(f.path.c_str(), 0644) == 0; }, nullptr, Told::REFUSED, nullptr},
    {"the table a link to /dev/zero",
     [](Folder& f, std::string&) {
         f.link("/dev/zero", "scores.kes");
         return true;
     },
     nullptr, Told::REFUSED, nullptr},
    {"the table a directory",
     [](Folder& f, std::string&) { return mkdir(f.path.c_str(), 0755) == 0; }, nullptr, Told::REFUSED, nullptr},
    {"the table a link to nothing: no table, and none is made",
     [](Folder& f, std::string&) {
         f.link("nothing", "scores.kes");
         return true;
     },
     nullptr, Told::NOT_ASKED, nullptr},
    {"a full disk", onSmallFileSystem(&Folder::fill), nullptr, Told::NOT_SAVED, nullptr},
    {"a read-only folder", onSmallFileSystem(&Folder::readOnly), nullptr, Told::REFUSED, nullptr},
    {"over the size limit: a long first line", table(std::string(HIGH_SCORE_FILE_MAX_BYTES, 'x') + "\n" + TABLE_ROWS),
     nullptr, Told::REFUSED, nullptr},
    {"over the size limit: long names", table(LONG_NAMES), nullptr, Told::REFUSED, nullptr},
    {"as big as may be: a ranking score cannot be kept, and a longer name is no rewrite", table(FULL_SIZE),
     nullptr, Told::REFUSED, nullptr, "kimberly"},
    {"as big as may be: a name that takes no more room is rewritten, but no entry is asked for", table(FULL_SIZE),
     FULL_SIZE_REWRITTEN.c_str(), Told::REFUSED, nullptr},
    {"not a table of five rows", table("Best\nann\n9000\nbob\n"), nullptr, Told::REFUSED, nullptr},
    {"room for the longest name and not a byte more", table(ROOM_FOR_ANY_NAME),
     ROOM_FOR_ANY_NAME_REWRITTEN.c_str(), Told::SAVED, ROOM_FOR_ANY_NAME_ENTERED.c_str(), "kimberly"},
    {"an unsorted table: the lowest drops", table(UNSORTED),
     "Best\nann\n500\nbob\n9000\nkim\n100\ndee\n7000\neve\n3000\n", Told::SAVED,
     "Best\nann\n500\nbob\n9000\nkim\n8000\ndee\n7000\neve\n3000\n"},
    {"the name ___, then kim", table(TABLE), nullptr, Told::STILL_ASKING, ENTERED.c_str(), "___"},
    {"a name in Latin-1", table(LATIN1),
     "Best\nJ\xfcrgen\n9000\nkim\n7000\ncyd\n5000\ndee\n3000\neve\n1000\n", Told::SAVED,
     "Best\nJ\xfcrgen\n9000\nkim\n8000\n___\n7000\ncyd\n5000\ndee\n3000\n", "kim", "J?rgen"},
};

} // namespace

class EndScreenFiles : public EndScreenTest, public ::testing::WithParamInterface<FileCase> {
protected:
    // Whether a row of the high-score screen shows this name and score.
    static bool shows(const std::string& name, const std::string& score)
    {
        for (int i = 0; i < HighScoresState::ROWS; ++i)
            if (caption(highScoresState.nameTexts[i]) == name && caption(highScoresState.scoreTexts[i]) == score)
                return true;
        return false;
    }

    // Runs what as the row's game runs: as the test itself, or for a player
    // outside games in a game installed setgid games, which kept the table
    // at the path from its start and then gave the group up for good.
    void asTheGame(const std::string& path, const std::function<void()>& what)
    {
        // Not root, the test is the player already.
        if (!GetParam().setgidGames || geteuid() != 0)
            return what();
        const ActingAs player(PLAYER, {PLAYERS}, GAMES);
        ASSERT_TRUE(player.acting) << "cannot become the player";
        struct Forget {
            ~Forget() { plat::forgetKeptFile(); }
        } forget;
        ASSERT_TRUE(plat::keepTableThenGiveUpSetGroup(path));
        what();
    }

    // The end screen after a game of 8000 points, the player typing the
    // row's name and Return.
    void enterThroughTheEndScreen(const std::string& path)
    {
        JustEndedState::path = path;
        HighScoresState::path = path;
        justEndedState.setFinalScore(8000);
        endGame(false);
        frame(1100);
        const Told told = GetParam().told;
        EXPECT_EQ(shownOnScreen(justEndedState.promptText), told != Told::NOT_ASKED);
        if (told == Told::REFUSED) {
            // Said before any name is typed, in the prompt's place and look.
            EXPECT_FALSE(nameEntryEnabled);
            EXPECT_EQ(caption(justEndedState.promptText), "Score not saved");
            EXPECT_EQ(topOf(justEndedState.promptText), 50);
            EXPECT_EQ(colourOf(justEndedState.promptText), colourOf(justEndedState.outcomeText));
            EXPECT_FALSE(shownOnScreen(justEndedState.nameText));
            EXPECT_EQ(topOf(justEndedState.scoreText), 105); // under the notice
        }
        type(GetParam().name);
        if (told == Told::REFUSED) {
            EXPECT_EQ(caption(justEndedState.promptText), "Score not saved");
        }
        press(input::KC_RETURN, '\r');
        frame(1200);
        switch (told) {
        case Told::SAVED:
            // The table as saved, with the player's row.
            ASSERT_EQ(top(), &highScoresState);
            EXPECT_TRUE(shows(GetParam().name, "8000"));
            press(input::KC_SPACE, ' ');
            EXPECT_EQ(top(), &menuState);
            return;
        case Told::NOT_ASKED:
        case Told::REFUSED:
            EXPECT_EQ(top(), &menuState);
            return;
        case Told::NOT_SAVED:
            ASSERT_EQ(top(), &justEndedState);
            EXPECT_EQ(caption(justEndedState.promptText), "Score not saved");
            EXPECT_TRUE(shownOnScreen(justEndedState.promptText));
            EXPECT_FALSE(shownOnScreen(justEndedState.nameText));
            type("more");
            press(input::KC_RETURN, '\r');
            break;
        case Told::STILL_ASKING:
            ASSERT_EQ(top(), &justEndedState);
            EXPECT_EQ(caption(justEndedState.promptText), "Well played.  Enter your name:");
            EXPECT_EQ(caption(justEndedState.nameText), GetParam().name + "_");
            // Another name is taken.
            for (std::size_t i = 0; i < GetParam().name.size(); ++i)
                press(input::KC_BACK);
            type("kim");
            press(input::KC_RETURN, '\r');
            ASSERT_EQ(top(), &highScoresState);
            EXPECT_TRUE(shows("kim", "8000"));
            press(input::KC_SPACE, ' ');
            break;
        }
        EXPECT_EQ(top(), &menuState);
    }
};

TEST_P(EndScreenFiles, TheTableIsRewrittenWholeOrLeftAsItWas)
{
    const FileCase& c = GetParam();
    std::string why;
    {
        SCOPED_TRACE("the rewrite");
        Folder f;
        ASSERT_FALSE(f.dir.empty());
        if (!c.make(f, why))
            GTEST_SKIP() << why;
        const auto before = folderSnapshot(f.dir);
        asTheGame(f.path, [&] { EXPECT_EQ(rewriteHighScores(c.name, f.path), c.afterRewrite != nullptr); });
        EXPECT_EQ(folderSnapshot(f.dir), withTable(before, c.afterRewrite));
    }
    {
        SCOPED_TRACE("the end screen");
        Folder f;
        ASSERT_TRUE(c.make(f, why));
        const auto before = folderSnapshot(f.dir);
        asTheGame(f.path, [&] { enterThroughTheEndScreen(f.path); });
        EXPECT_EQ(folderSnapshot(f.dir), withTable(before, c.afterEntry));

        // What the high-score screen makes of the table now.
        HighScoresState::path = f.path;
        game->changeState(&highScoresState);
        if (c.shownFirst) {
            EXPECT_EQ(caption(highScoresState.nameTexts[0]), c.shownFirst);
        }
        game->changeState(&menuState);
        HighScoresState::path = HIGH_SCORE_FILE;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, EndScreenFiles, ::testing::ValuesIn(FILE_CASES));
