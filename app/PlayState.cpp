/*
 * Runs one game: enter builds the scene, camera, lights, figure managers, head-up texts and world,
 * starts the game music and anchors the world to its position; exit takes all of it down again and
 * lets the sound manager go. Each frame, frameStarted measures the frame time, polls held keys
 * when the phase allows, fades the music, shakes the camera when the player is destroyed and
 * advances the world by the music position. It then either pushes the end screen or runs the
 * figure steps in their fixed order, and frameEnded advances model fades and damage flashes. The
 * world, the model lists and the scene manager exist only between enter and exit.
 */
#include "app/PlayState.h"

#include <Ogre.h>
#include <Overlay/OgreOverlaySystem.h>

#include <algorithm>

#include "app/GameManager.h"
#include "app/InputManager.h"
#include "model/NodePool.h"
#include "app/PadInput.h"
#include "app/SceneRelease.h"
#include "app/Screens.h"
#include "app/SoundManager.h"
#include "app/TextItem.h"
#include "model/Model.h"
#include "model/ModelManager.h"
#include "platform/clock.h"
#include "world/gameWorld.h"
#include "world/kestor.h"
#include "world/mobileObject.h"

// Starts at zero and is replaced each frame by what play::fadeMusic returns for it.
float musicVolume = 0.0f;

namespace {

// placeCamera reads only x and z from this; the camera's height and depth come from
// play::cameraFor.
const Placement CAMERA_START{0, 0, -40, 0, 0, 0, 1, 1, 1};

// One point light: range, constant, linear and quadratic go to setAttenuation in that order.
struct LightRow {
    const char* name;
    Ogre::Vector3 position;
    float diffuse[3];
    float specular[3];
    float range, constant, linear, quadratic;
};
// Four lights spread along z from -65 to 100, each made in setupLights.
const LightRow LIGHTS[] = {
    {"MainLight", {0, 4, -65}, {0.35f, 0.3f, 0.3f}, {0.2f, 0.1f, 0.1f}, 150, 0.6f, 0.008f, 0},
    {"Secondary Light", {0, 2, 0}, {0.45f, 0.35f, 0.35f}, {0.6f, 0.4f, 0.4f}, 200, 0.6f, 0.004f, 0},
    {"Third Light", {0, 5, 55}, {0.35f, 0.45f, 0.35f}, {0.4f, 0.7f, 0.5f}, 200, 0.8f, 0.004f, 0},
    {"FOURTH Light", {0, 1, 100}, {0.35f, 0.35f, 0.45f}, {0.4f, 0.5f, 0.7f}, 100, 0.6f, 0.004f, 0},
};

// plat::clock cut to int; every time in this file is a difference of two of these.
int clockMs() { return int(plat::clock()); }

} // namespace

// Set once per PlayState, not per game: enter does not reset it.
PlayState::PlayState() { nextFireAnimMs = clockMs(); }

PlayState::~PlayState()
{
    // Only reached at program exit, after every screen has been exited.
    for (ObjectModelLink* l : liveModels)
        delete l;
    for (ObjectModelLink* l : dyingModels)
        delete l;
}

// ---------------------------------------------------------------- entry, exit

void PlayState::enter()
{
    // With no InputManager the reader stays null and pollInput reads no keys at all.
    reader = InputManager::getSingletonPtr() ? InputManager::getSingleton().reader : nullptr;
    setPadScreen(input::PadScreen::Play);
    root = Ogre::Root::getSingletonPtr();
    // A new scene manager for each game; exit gives it back through releaseScene.
    sceneManager = root->createSceneManager(Ogre::ST_GENERIC, "");
    // Registered so the head-up texts are drawn over this scene.
    if (auto* overlays = GameManager::getSingleton().overlaySystem)
        sceneManager->addRenderQueueListener(overlays);
    setupCamera();
    viewport = GameManager::getSingleton().window->addViewport(camera, 0, 0, 0, 1, 1);
    // After the viewport exists, since setupLights sets its background colour.
    setupLights();
    playerModel = nullptr;
    fireArmed = true;
    steerSense = 1;
    shake.shaking = false;
    // Both are built on this game's scene manager and deleted in exit before it goes.
    nodePool = new NodePool(sceneManager);
    modelManager = new ModelManager(sceneManager);
    // Registered for this game only; exit clears it before the model manager is deleted.
    ModelManager::setShooterLookup(shooterTypeOf);
    setupHud();
    // Marked as nothing shown, so values left from the last game are not taken as already on
    // screen.
    shownPercent = -1;
    shownLives = -1;
    shownScore = NO_SCORE_SHOWN;
    world = new gameWorld();
    // A manager set before entry, as a test may do, is kept.
    if (!sounds)
        sounds = &SoundManager::getSingleton();
    // The music is started before anchoring so the world can be anchored to the position it
    // reports.
    sounds->play(SOUND_GAME_MUSIC);
    // Without music the song starts at its start, on the clock.
    world->anchor(std::max(musicPositionMs(), 0));
    // Taken after all the setup, so the first frame's frameMs does not include the time entry
    // took.
    nowMs = clockMs();
}

int PlayState::musicPositionMs()
{
    unsigned ms = 0;
    // getPositionMs returns false for a sound with no position; that case becomes
    // NO_MUSIC_POSITION.
    return sounds->getPositionMs(SOUND_GAME_MUSIC, &ms) ? int(ms) : NO_MUSIC_POSITION;
}

void PlayState::setupCamera()
{
    camera = sceneManager->createCamera("PlayerCam");
    // The window's shape, whatever its size, also after a resize.
    camera->setAutoAspectRatio(true);
    // Turned half round from the engine's default facing, so the camera looks down the positive z
    // axis.
    camera->yaw(Ogre::Radian(180 * Ogre::Math::fDeg2Rad));
    camera->setNearClipDistance(1);
    placeCamera(CAMERA_START);
}

void PlayState::placeCamera(const Placement& p) { setCameraPosition(play::cameraFor(p.x, p.z)); }

void PlayState::followPlayer()
{
    // While a shake runs, frameStarted places the camera instead.
    if (!shake.shaking)
        placeCamera(world->player->drawnPlacement(world->drawFraction));
}

play::Vec3 PlayState::cameraPosition() const
{
    const Ogre::Vector3& at = camera->getPosition();
    return {at.x, at.y, at.z};
}

void PlayState::setCameraPosition(const play::Vec3& p) { camera->setPosition(p.x, p.y, p.z); }

// Dim ambient light and a near-black background, with the four point lights of LIGHTS.
void PlayState::setupLights()
{
    viewport->setBackgroundColour(Ogre::ColourValue(0.01f, 0.01f, 0.01f, 1));
    sceneManager->setAmbientLight(Ogre::ColourValue(0.1f, 0.1f, 0.1f, 1));
    for (const LightRow& row : LIGHTS) {
        Ogre::Light* light = sceneManager->createLight(row.name);
        light->setType(Ogre::Light::LT_POINT);
        light->setPosition(row.position);
        light->setDiffuseColour(row.diffuse[0], row.diffuse[1], row.diffuse[2]);
        light->setSpecularColour(row.specular[0], row.specular[1], row.specular[2]);
        light->setAttenuation(row.range, row.constant, row.linear, row.quadratic);
    }
}

void PlayState::exit()
{
    // Auto tracking is switched off while the camera still exists; releaseScene destroys the
    // cameras later.
    if (camera)
        camera->setAutoTracking(false);
    destroyHud();
    delete world;
    world = nullptr;
    // The figures are deleted while the model manager and node pool they were made with still
    // exist.
    deleteLinks(liveModels);
    deleteLinks(dyingModels);
    playerModel = nullptr;
    ModelManager::setShooterLookup(nullptr);
    delete modelManager;
    modelManager = nullptr;
    delete nodePool;
    nodePool = nullptr;
    ::nodePool = nullptr;
    // Done last of the scene work, after every figure and pool built on the scene manager has
    // gone.
    releaseScene(root, sceneManager, GameManager::getSingleton().overlaySystem);
    sceneManager = nullptr;
    camera = nullptr;
    viewport = nullptr;
    sounds->stop(SOUND_GAME_MUSIC);
    sounds->stop(SOUND_ENEMY_EXPLODE);
    sounds->stop(SOUND_PLAYER_SHOOT);
    // Let go so that the next entry takes the program's manager again, unless one is set before
    // it.
    sounds = nullptr;
}

// ---------------------------------------------------------------- keys

void PlayState::keyPressed(KeyEvent* e)
{
    const int key = e->getKey();
    if (key == input::KC_P) {
        if (world->phase == PHASE_PAUSED)
            resumeGame();
        else
            pauseGame();
    }
    // Leaving for the menu is checked after P, so a P and an Escape are independent; the menu
    // music is unpaused.
    if (key == input::KC_ESCAPE) {
        GameManager::getSingleton().changeState(&menuState);
        SoundManager::getSingleton().setPaused(SOUND_MENU_MUSIC, false);
    } else if (key == input::KC_O) {
        modelManager->cycleScheme(true);
    }
}

void PlayState::pauseGame()
{
    world->pause();
    sounds->setPaused(SOUND_GAME_MUSIC, true);
    pauseText->show();
}

void PlayState::resumeGame()
{
    sounds->setPaused(SOUND_GAME_MUSIC, false);
    // The music is unpaused first, so the position handed to the world is where the song goes on
    // from.
    world->resume(musicPositionMs());
    pauseText->hide();
}

void PlayState::keyReleased(KeyEvent* e)
{
    const int key = e->getKey();
    if (key == input::KC_SPACE)
        fireArmed = true;
    else if (key == input::KC_RIGHT || key == input::KC_LEFT)
        steerSense = play::steerSenseFor(world->player->position.getU());
}

void PlayState::pollInput()
{
    if (!reader)
        return;
    play::HeldKeys keys;
    keys.left = reader->isKeyDown(input::KC_LEFT);
    keys.right = reader->isKeyDown(input::KC_RIGHT);
    keys.comma = reader->isKeyDown(input::KC_COMMA);
    keys.period = reader->isKeyDown(input::KC_PERIOD);
    keys.space = reader->isKeyDown(input::KC_SPACE);
    // Turns the held keys into counts of single move calls and, at most, one fire request.
    const play::PolledInput in = play::pollKeys(keys, steerSense, fireArmed);
    kestor* player = world->player;
    for (int i = 0; i < in.plusCalls; ++i)
        player->movePlusU();
    for (int i = 0; i < in.minusCalls; ++i)
        player->moveMinusU();
    // Only the request and its kind are set on the player here.
    if (in.fire) {
        player->fireKind = in.fireKind;
        player->fireRequested = true;
    }
}

// ---------------------------------------------------------------- frame

bool PlayState::frameStarted(const Ogre::FrameEvent&)
{
    previousMs = nowMs;
    nowMs = clockMs();
    // Measured from the previous frame's start, or from entry on the first frame.
    frameMs = nowMs - previousMs;

    // A controller pulled out pauses the game as P does; Start on any
    // controller, or P, goes on. (P itself would resume a paused game.)
    if (takePadPullOut() && world->phase != PHASE_PAUSED)
        pauseGame();
    if (play::stepsFor(world->phase).pollKeys)
        pollInput();

    SoundManager& sound = *sounds;
    // The volume is kept in the global, and the channel is told only when fadeMusic asks for it.
    const play::FadeStep fade = play::fadeMusic(musicVolume, frameMs);
    musicVolume = fade.volume;
    if (fade.setVolume)
        sound.setVolume(SOUND_GAME_MUSIC, musicVolume);

    // A shake starts once, on the frame the player is destroyed, and its first offset is applied
    // at once at the fixed CAMERA_DEPTH.
    if (!shake.shaking && destroyedInFrame(*world->player)) {
        shake.start(cameraPosition(), nowMs);
        setCameraPosition({shake.base.x + shake.offset, shake.base.y + shake.offset, play::CAMERA_DEPTH});
    }
    if (shake.shaking)
        setCameraPosition(shake.advance(clockMs()));

    // The music position is the song clock the world moves by.
    world->update(musicPositionMs());
    // After the world update, so the texts and the camera show this frame's state.
    updateHud();
    followPlayer();

    const play::FrameSteps steps = play::stepsFor(world->phase);
    // Once the phase ends the game, the end screen is pushed and the figure steps of this frame
    // are skipped.
    if (steps.endGame) {
        gameWon = world->phase == PHASE_WON;
        justEndedState.setFinalScore(world->player->scoreValue);
        GameManager::getSingleton().pushState(&justEndedState);
        return true;
    }
    // The order the header gives: removed objects are handled before new figures are made, and the
    // player's figure comes last.
    if (steps.figures) {
        handleRemovedObjects();
        createNewModels();
        updateLiveModels();
        updateDyingModels();
        updatePlayerFigure();
    }
    if (steps.colourRows)
        checkColourChanges();
    return true;
}

bool PlayState::frameEnded(const Ogre::FrameEvent&)
{
    // Model fades and flashes advance once a frame, after frameStarted's work.
    modelManager->updateFade();
    modelManager->updateDamageFlashes();
    return true;
}
