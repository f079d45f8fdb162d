/*
 * Runs the main menu screen. enter reads the clock, sets the shared colour-cycle deadline, builds
 * the scene, places the scenery figure and a row of tentacles, lights the scene and lays out the
 * title and four item texts. Each key goes to menuKey with the current item, and the command it
 * returns is acted on here. Choosing an item either changes the game's state or asks to quit. Each
 * frame advances the figures to the fresh clock time and recolours the texts. exit deletes
 * everything enter made before the scene is torn down.
 */
#include "app/MenuState.h"

#include <Ogre.h>

#include "app/ColourCycle.h"
#include "app/EngineCounts.h"
#include "app/GameManager.h"
#include "app/MenuLogic.h"
#include "app/PadInput.h"
#include "app/Screens.h"
#include "app/SoundManager.h"
#include "app/TextItem.h"
#include "model/Model.h"
#include "model/ModelManager.h"
#include "platform/clock.h"

// Shared by every MenuState and reset on each enter to one cycle period after entry; frameEnded
// hands it to endFrame.
int MenuState::colourCycleDeadline = 0;

namespace {

// The tentacles stand in a row behind the items, turned each its own way;
// the factory's placement is replaced by the scene position and the root
// orientation of the row.
struct TentacleSpot {
    // Used twice: handed to createModel, then set again on the root once the scale and orientation
    // are applied.
    Ogre::Vector3 position;
    Ogre::Vector3 angles;
    Ogre::Vector3 rootScale;
    // Passed as they stand to setRootOrientation.
    float orientationY, orientationZ;
};

// One row per tentacle, read in index order by createTentacles.
const TentacleSpot TENTACLE_SPOTS[MenuState::TENTACLES] = {
    {{1, 3, -80}, {0, 0, 0}, {4, 5, 4}, 0, 1},
    {{-1, 0, -80}, {0, 90, 0}, {5, 5, 5}, -0.4f, 0.5f},
    {{-1, -3, -80}, {0, -90, 0}, {3.4f, 5, 3.4f}, 0.4f, 0.5f},
};

// The tentacle animation started looping on entry.
const int TENTACLE_IDLE = 1;

// The item is made on the heap; the menu owns it until exit deletes it.
TextItem* makeText(const TextPosition& at, const char* text)
{
    auto* item = new TextItem();
    item->setPosition(at.left, at.top);
    item->setText(text);
    return item;
}

} // namespace

void MenuState::enter()
{
    // Read first, so the deadline and the tentacles' first animation frame share one start time.
    nowMs = static_cast<int>(plat::clock());
    colourCycleDeadline = nowMs + COLOUR_CYCLE_PERIOD_MS;
    buildScene(MENU_CAMERA);

    window = GameManager::getSingleton().window;
    quitRequested = false;
    selectedItem = ITEM_PLAY;
    setPadScreen(input::PadScreen::Menu);

    createSceneryFigure();
    createTentacles();
    setupLights(LightOrder::AMBIENT_THEN_BACKGROUND);
    createTexts();
    SoundManager::getSingleton();
    // Colours the texts before the first frame draws them.
    highlightSelection();
    Ogre::LogManager::getSingleton().logMessage("Tessaline menu: " + engineCounts());
}

void MenuState::createTentacles()
{
    for (int i = 0; i < TENTACLES; ++i) {
        const TentacleSpot& spot = TENTACLE_SPOTS[i];
        Model* tentacle = modelManager->createModel(TENTACLE_TYPE, spot.position, spot.angles,
                                                    Ogre::Vector3::UNIT_SCALE, nullptr);
        // Stored even when null, so frameStarted's null check and exit's loop see every slot.
        tentacleFigures[i] = tentacle;
        if (!tentacle)
            continue;
        tentacle->startAnimation(TENTACLE_IDLE, true, nowMs);
        tentacle->root->setScale(spot.rootScale);
        tentacle->setRootOrientation(spot.orientationY, spot.orientationZ);
        // Set last, after scale and orientation, so the row's scene position replaces the one the
        // factory gave.
        tentacle->root->setPosition(spot.position);
    }
}

void MenuState::createTexts()
{
    // Laid out in the 800 x 600 frame, which the text items fit to the
    // window like every other screen's texts.
    const MenuLayout layout = menuLayout(TEXT_FRAME_WIDTH, TEXT_FRAME_HEIGHT);
    playText = makeText(layout.play, "Play");
    helpText = makeText(layout.help, "Help");
    creditsText = makeText(layout.credits, "Credits");
    exitText = makeText(layout.exit, "Exit");
    titleText = makeText(layout.title, "tessaline");
    titleText->show();
    playText->show();
    helpText->show();
    exitText->show();
    creditsText->show();
}

void MenuState::highlightSelection()
{
    titleText->setColour(colour(TEXT_TITLE));
    // An out-of-range item leaves the four item colours as they were; only the title is set.
    if (selectedItem < ITEM_PLAY || selectedItem > ITEM_EXIT)
        return;
    TextItem* items[4] = {playText, helpText, creditsText, exitText};
    for (int i = 0; i < 4; ++i)
        items[i]->setColour(colour(i + 1 == selectedItem ? TEXT_HEADING : TEXT_BODY));
}

void MenuState::keyPressed(KeyEvent* e)
{
    switch (menuKey(e->getKey(), selectedItem)) {
    case MenuCommand::MOVED:
        SoundManager::getSingleton().play(SOUND_MENU_MOVE);
        break;
    case MenuCommand::CHOOSE:
        playText->hide();
        exitText->hide();
        titleText->hide();
        SoundManager::getSingleton().play(SOUND_MENU_SELECT);
        // Called after the select sound starts, since a change of state leaves the menu before
        // this call returns.
        chooseSelectedItem();
        break;
    case MenuCommand::QUIT:
        quitRequested = true;
        break;
    case MenuCommand::CYCLE_COLOURS:
        modelManager->cycleScheme(true);
        break;
    case MenuCommand::NONE:
        break;
    }
}

// A change of screen exits the menu before it returns: nothing of the menu
// is touched after it.
void MenuState::chooseSelectedItem()
{
    GameManager& game = GameManager::getSingleton();
    switch (selectedItem) {
    case ITEM_PLAY:
        // The menu music is paused only for play; help and credits leave it running.
        SoundManager::getSingleton().setPaused(SOUND_MENU_MUSIC, true);
        game.changeState(&playState);
        break;
    case ITEM_HELP:
        game.changeState(&helpState);
        break;
    case ITEM_CREDITS:
        game.changeState(&creditsState);
        break;
    case ITEM_EXIT:
        // Seen at the end of this frame, when frameEnded returns false.
        quitRequested = true;
        break;
    default:
        break;
    }
}

bool MenuState::frameStarted(const Ogre::FrameEvent&)
{
    nowMs = static_cast<int>(plat::clock());
    if (sceneryFigure)
        sceneryFigure->update(nowMs);
    for (Model* tentacle : tentacleFigures)
        if (tentacle)
            tentacle->update(nowMs);
    pulse();
    // Reapplied every frame, not only when the selection moves.
    highlightSelection();
    return true;
}

bool MenuState::frameEnded(const Ogre::FrameEvent&)
{
    endFrame(colourCycleDeadline);
    // Returning false from an Ogre frame listener stops the render loop.
    return !quitRequested;
}

void MenuState::exit()
{
    // The texts and figures go before deleteFigures and tearDownScene.
    deleteAndNull(playText);
    deleteAndNull(titleText);
    deleteAndNull(exitText);
    deleteAndNull(helpText);
    deleteAndNull(creditsText);
    deleteAndNull(sceneryFigure);
    for (Model*& tentacle : tentacleFigures)
        deleteAndNull(tentacle);
    deleteFigures();
    tearDownScene();
}
