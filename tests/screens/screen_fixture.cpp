/*
 * Builds a real engine window for screen tests and drives the game manager by hand. It skips
 * without a display, moves into the run folder, loads the GL render system and image codec, opens
 * a window of the requested size, loads the font and installs the game's figure table. TearDown
 * deletes the manager, removes the table and goes back to the old folder. A frame sets the manual
 * clock, runs the manager's frame start, renders once and then runs its frame end.
 */
#include "tests/screens/screen_fixture.h"

#include "model/NodePool.h"
#include "app/SoundManager.h"
#include "figures/FigureTable.h"
#include "model/ModelManager.h"

#include <Ogre.h>
#include <Overlay/OgreFontManager.h>
#include <Overlay/OgreOverlayElement.h>
#include <Overlay/OgreOverlayManager.h>
#include <Overlay/OgreOverlaySystem.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {
// The folder the render system and image codec plugins are loaded from.
const char* const PLUGINS = "/usr/lib/x86_64-linux-gnu/OGRE";
}

void ScreenTest::start(unsigned width, unsigned height)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    // This is made once per process and kept across tests. It is the default log, with debugger
    // and file output turned off.
    if (!Ogre::LogManager::getSingletonPtr())
        (new Ogre::LogManager())->createLog("screens-test.log", true, false, true);
    char here[PATH_MAX];
    // If the folder cannot be read, oldFolder stays empty and TearDown does not change folder.
    if (getcwd(here, sizeof here))
        oldFolder = here;
    // The relative paths below, such as the fonts folder, resolve against this folder.
    ASSERT_EQ(chdir(TESS_RUN_DIR), 0);
    game = new GameManager();
    // Empty plugin, config and log file names mean no configuration files are read; the plugins
    // are loaded by hand below.
    game->root = new Ogre::Root("", "", "");
    Ogre::Root* root = game->root;
    root->loadPlugin(std::string(PLUGINS) + "/RenderSystem_GL");
    root->loadPlugin(std::string(PLUGINS) + "/Codec_STBI");
    Ogre::RenderSystem* rs = root->getRenderSystemByName("OpenGL Rendering Subsystem");
    ASSERT_TRUE(rs);
    rs->setConfigOption("Full Screen", "No");
    rs->setConfigOption("Video Mode", std::to_string(width) + " x " + std::to_string(height));
    root->setRenderSystem(rs);
    game->overlaySystem = new Ogre::OverlaySystem();
    game->window = root->initialise(true, "Tessaline screens");
    game->window->resize(width, height);
    // As the game does once its window is made.
    game->fitTextsToWindow();

    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation("./fonts", "FileSystem", "General", false);
    groups.initialiseAllResourceGroups();
    auto font = Ogre::FontManager::getSingleton().create("MyFont", "General");
    font->setParameter("type", "truetype");
    font->setParameter("source", "solo5.ttf");
    font->setParameter("size", "26");
    font->setParameter("resolution", "96");
    font->load();
    // This drops only the local handle; the font manager still holds the loaded font.
    font.reset();
    ModelManager::useFigureTable(&gameFigureTable());
}

void ScreenTest::TearDown()
{
    // The game manager exits every screen on its stack and shuts the engine.
    delete game;
    game = nullptr;
    ModelManager::useFigureTable(nullptr);
    if (!oldFolder.empty())
        (void)chdir(oldFolder.c_str());
}

bool ScreenTest::frameStart(long nowMs)
{
    clock.set(nowMs);
    Ogre::FrameEvent evt{};
    bool go = game->frameStarted(evt);
    // The engine fires no listeners of its own here: the manager is the
    // engine's frame listener only in the game.
    game->root->renderOneFrame();
    return go;
}

bool ScreenTest::frameEnd()
{
    Ogre::FrameEvent evt{};
    return game->frameEnded(evt);
}

bool ScreenTest::frame(long nowMs)
{
    bool go = frameStart(nowMs);
    // The frame end runs even when the frame start returned false, because go is taken first.
    return frameEnd() && go;
}

void ScreenTest::press(int key, unsigned character)
{
    input::KeyEvent e(key, character);
    game->keyPressed(&e);
}

Ogre::OverlayElement* ScreenTest::element(const TextItem* item)
{
    return Ogre::OverlayManager::getSingleton().getOverlayElement(item->elementName());
}

std::string ScreenTest::caption(const TextItem* item) { return element(item)->getCaption(); }
Ogre::ColourValue ScreenTest::colourOf(const TextItem* item) { return element(item)->getColour(); }
float ScreenTest::leftOf(const TextItem* item) { return element(item)->getLeft(); }
float ScreenTest::topOf(const TextItem* item) { return element(item)->getTop(); }
// An item counts as shown only when it calls itself shown and its overlay element is visible.
bool ScreenTest::shownOnScreen(const TextItem* item) { return item->isShown() && element(item)->isVisible(); }

namespace {

// The menu's first entry makes the sound manager; its audio threads must be
// gone before the process's own exit-time clean-up.
class SoundShutdown : public ::testing::Environment {
public:
    void TearDown() override { SoundManager::shutdown(); }
};

::testing::Environment* const soundShutdown = ::testing::AddGlobalTestEnvironment(new SoundShutdown);

} // namespace
