#include "app/GameManager.h"

#include <Bites/OgreBitesConfigDialog.h>
#include <Ogre.h>
#include <Overlay/OgreFontManager.h>
#include <Overlay/OgreOverlaySystem.h>

#include "app/EngineFiles.h"
#include "app/GameState.h"
#include "app/InputManager.h"
#include "model/NodePool.h"
#include "app/PadInput.h"
#include "app/Screens.h"
#include "app/TextItem.h"
#include "figures/FigureTable.h"
#include "model/ModelManager.h"
#include "platform/clock.h"
#include "platform/continueSignal.h"
#include "platform/devices/displayWatch.h"
#include "platform/devices/gameWindow.h"
#include "platform/devices/fontLocation.h"
#include "platform/gameFiles.h"
#include "platform/random.h"
#include "platform/regularFile.h"

#include <cstdio>
#include <utility>

template <> GameManager* Ogre::Singleton<GameManager>::msSingleton = nullptr;

namespace {
const char* const WINDOW_TITLE = "Tessaline";
}

GameManager& GameManager::getSingleton() { return *msSingleton; }
GameManager* GameManager::getSingletonPtr() { return msSingleton; }

GameManager::GameManager() = default;

GameManager::~GameManager()
{
    // A destructor cannot pass a failure on; shutdown() called before it
    // can. Here the rest is released as far as it goes.
    try {
        shutdown();
    } catch (...) {
        try {
            shutdown();
        } catch (...) {
        }
    }
}

void GameManager::shutdown()
{
    // Each step forgets what it releases first, so a second call after a
    // failure goes on with the rest.
    while (!states.empty()) {
        struct PopAfterExit {
            std::vector<GameState*>& stack;
            ~PopAfterExit() { stack.pop_back(); }
        } pop{states};
        states.back()->exit();
    }
    if (watchingWindow) {
        watchingWindow = false;
        OgreBites::WindowEventUtilities::removeWindowEventListener(window, &windowWatch);
        OgreBites::WindowEventUtilities::_removeRenderWindow(window);
    }
    // The controllers stop before the window that pumps their events.
    if (padInput && sdlWindow)
        sdlWindow->removeEventListener(padInput);
    delete std::exchange(padInput, nullptr);
    delete std::exchange(inputManager, nullptr);
    // Overlays go before the engine root, and the log after it; the
    // engine's window goes with the root, before the window it is in.
    delete std::exchange(overlaySystem, nullptr);
    delete std::exchange(root, nullptr);
    window = nullptr;
    sdlWindow.reset();
    delete std::exchange(logManager, nullptr);
    logFile.reset();
    delete std::exchange(nodePool, nullptr);
}

bool GameManager::lostDisplay() const { return windowWatch.lost || plat::displayFailed(); }

std::string GameManager::lossReason() const
{
    if (windowWatch.lost)
        return "the game window was destroyed";
    return "X error: " + plat::displayFailure();
}

bool GameManager::mustStop()
{
    if (watchingWindow)
        OgreBites::WindowEventUtilities::messagePump();
    // The window goes with the connection that made it when that is cut (a
    // forced close): that is told as the lost connection it is.
    if (windowWatch.lost && sdlWindow)
        sdlWindow->sync();
    return (sdlWindow && sdlWindow->closeRequested()) || lostDisplay();
}

void GameManager::readWindowEvents()
{
    if (!sdlWindow)
        return;
    // The key listeners come with the input manager; until then the events
    // are read all the same, for the close button.
    if (inputManager)
        inputManager->eventProcessor->processEvents();
    else
        sdlWindow->pumpEvents(nullptr);
    int width = 0, height = 0;
    if (sdlWindow->takeResize(width, height) && window && width > 0 && height > 0) {
        window->resize(unsigned(width), unsigned(height));
        window->windowMovedOrResized();
    }
}

std::vector<ResourceLocation> resourceLocations(Ogre::ConfigFile& file)
{
    std::vector<ResourceLocation> out;
    // The engine keeps sections in a map by name and each section's
    // settings in a multimap by key: that is the walk order.
    for (const auto& section : file.getSettingsBySection())
        for (const auto& setting : section.second)
            out.push_back({section.first, setting.first, setting.second});
    return out;
}

void GameManager::openLog()
{
    logManager = new Ogre::LogManager();
    // The engine's log goes to its file only, not to the terminal, and
    // never through a link or into something that is not a file (a FIFO
    // would block the start).
    const std::string logPath = plat::gameFile(plat::GameFile::EngineLog);
    plat::makeFolderFor(logPath);
    logFile = openEngineLog(*logManager, logPath);
    if (!logFile)
        std::fprintf(stderr, "Tessaline: the engine log %s cannot be written; playing without it.\n",
                     logPath.c_str());
}

void GameManager::start()
{
    // A stop of the whole program (Ctrl-Z, then fg) is a pause to the game.
    // First, before the engine and the libraries start threads of their own.
    plat::watchContinueSignal();
    openLog();
    // The engine reads neither the plug-in list nor the settings itself:
    // both are read here, refusing anything but regular files, and the
    // settings are saved so that a failed save costs nothing.
    root = new Ogre::Root("", "", plat::gameFile(plat::GameFile::EngineLog));
    loadPlugins(*root, plat::gameFile(plat::GameFile::Plugins));
    overlaySystem = new Ogre::OverlaySystem();

    plat::srand(static_cast<unsigned>(plat::time()));
    ModelManager::useFigureTable(&gameFigureTable());

    if (!configure())
        return;
    setupResources();
    root->addFrameListener(this);
    changeState(&loadState);
    inputManager = new InputManager(*sdlWindow);
    // A controllers' mappings file is read from beside the player's
    // settings.
    startControllers(plat::folderOf(plat::gameFile(plat::GameFile::Settings)));
    changeState(&menuState);
    root->startRendering();
}

void GameManager::startControllers(const std::string& settingsFolder)
{
    padInput = new PadInput(settingsFolder, *this, inputManager ? inputManager->reader : nullptr);
    if (sdlWindow)
        sdlWindow->addEventListener(padInput);
    if (inputManager) {
        inputManager->reader = &padInput->keys();
        inputManager->eventProcessor->getKeyTarget()->addKeyListener(&padInput->keys());
    }
}

bool GameManager::configure()
{
    // Without saved settings the dialog starts from the shipped ones (an
    // installed game's player has none at first), else on the first render
    // system, so that Accept works at once.
    const std::string settings = plat::gameFile(plat::GameFile::Settings);
    const std::string shipped = plat::gameFile(plat::GameFile::ShippedSettings);
    if (!restoreSettings(*root, settings) && (shipped == settings || !restoreSettings(*root, shipped))) {
        for (Ogre::RenderSystem* system : root->getAvailableRenderers())
            repairVideoMode(*system);
        root->setRenderSystem(root->getAvailableRenderers().front());
    }
    plat::lostConnectionIsCancel(true);
    const bool accepted = root->showConfigDialog(OgreBites::getNativeConfigDialog());
    plat::lostConnectionIsCancel(false);
    if (!accepted)
        return false;
    std::string reason;
    plat::makeFolderFor(settings);
    if (!saveSettings(*root, reason, settings))
        std::fprintf(stderr, "Tessaline: the settings could not be saved to %s (%s); playing with them anyway.\n",
                     settings.c_str(), reason.c_str());
    openWindow();
    fitTextsToWindow();
    return true;
}

void GameManager::openWindow()
{
    root->initialise(false);
    Ogre::RenderWindowDescription desc = root->getRenderSystem()->getRenderWindowDescription();
    desc.name = WINDOW_TITLE;
    sdlWindow = std::make_unique<plat::GameWindow>(WINDOW_TITLE, int(desc.width), int(desc.height),
                                                   desc.useFullScreen);
    // The icon the menu entry shows, so a desktop groups the window with it.
    const std::string icon = plat::gameFile(plat::GameFile::Icon);
    if (!sdlWindow->setIcon(icon))
        std::fprintf(stderr, "Tessaline: the window icon %s cannot be read; the window has none.\n", icon.c_str());
    // The engine draws into a window of its own inside it, which fills it.
    desc.useFullScreen = false;
    desc.miscParams["parentWindowHandle"] = Ogre::StringConverter::toString(sdlWindow->nativeHandle());
    window = root->createRenderWindow(desc);
    // The window's loss (destroyed under the game) arrives as an engine
    // window event.
    OgreBites::WindowEventUtilities::_addRenderWindow(window);
    OgreBites::WindowEventUtilities::addWindowEventListener(window, &windowWatch);
    watchingWindow = true;
}

void GameManager::setupResources()
{
    Ogre::ConfigFile file;
    loadConfigFile(file, plat::gameFile(plat::GameFile::Resources), "\t:=", true);
    auto& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const auto& r : resourceLocations(file))
        groups.addResourceLocation(r.location, r.type, r.group, false);

    groups.addResourceLocation(plat::fontFolder(), "FileSystem",
                               Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, false);
    // The engine would open a FIFO there and wait for a writer forever.
    const std::string fontFile = std::string(plat::fontFolder()) + "/solo5.ttf";
    if (plat::fileKind(fontFile) == plat::FileKind::Other)
        OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, "'" + fontFile + "' is not a regular file",
                    "GameManager::setupResources");
    auto& fonts = Ogre::FontManager::getSingleton();
    fonts.create("MyFont", "General");
    fonts.getByName("MyFont", "General")->setParameter("type", "truetype");
    fonts.getByName("MyFont", "General")->setParameter("source", "solo5.ttf");
    fonts.getByName("MyFont", "General")->setParameter("size", "26");
    fonts.getByName("MyFont", "General")->setParameter("resolution", "96");
    fonts.getByName("MyFont", "General")->load();
}

void GameManager::fitTextsToWindow()
{
    if (window)
        TextItem::fitWindow(window->getWidth(), window->getHeight());
}

void GameManager::changeState(GameState* state)
{
    if (!states.empty()) {
        states.back()->exit();
        states.pop_back();
    }
    states.push_back(state);
    state->enter();
}

void GameManager::pushState(GameState* state)
{
    if (!states.empty())
        states.back()->pause();
    states.push_back(state);
    state->enter();
}

void GameManager::popState()
{
    if (!states.empty()) {
        states.back()->exit();
        states.pop_back();
    }
    if (!states.empty())
        states.back()->resume();
}

// Events with an empty stack cannot happen while the engine runs; they are
// dropped rather than dereferencing nothing. The close button ends the
// render loop on every screen, as Escape does on the menu.
bool GameManager::frameStarted(const Ogre::FrameEvent& evt)
{
    if (padInput)
        padInput->beforeEvents();
    readWindowEvents();
    if (mustStop())
        return false;
    // After the window's events: a resize they brought moves the texts in
    // the frame that shows it, as it reshapes the cameras.
    fitTextsToWindow();
    // The controllers' state as the pump left it; their keys come after
    // the keyboard's of the frame.
    if (padInput)
        padInput->update(int(plat::clock()));
    return states.empty() ? true : states.back()->frameStarted(evt);
}

bool GameManager::frameRenderingQueued(const Ogre::FrameEvent&)
{
    // Drawn and not yet shown: the frame waits for its slot here, and the
    // renderer draws it meanwhile.
    if (sdlWindow && pacer.rate())
        sdlWindow->flushDrawing();
    pacer.frameDrawn();
    return true;
}

bool GameManager::frameEnded(const Ogre::FrameEvent& evt)
{
    const bool keepGoing = states.empty() ? true : states.back()->frameEnded(evt);
    return keepGoing && !mustStop();
}

void GameManager::keyClicked(input::KeyEvent* e)
{
    if (!states.empty())
        states.back()->keyClicked(e);
}

void GameManager::keyPressed(input::KeyEvent* e)
{
    if (!states.empty())
        states.back()->keyPressed(e);
}

void GameManager::keyReleased(input::KeyEvent* e)
{
    if (!states.empty())
        states.back()->keyReleased(e);
}
