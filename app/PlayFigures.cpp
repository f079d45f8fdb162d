// Where world objects meet figures: every frame of play the world's new,
// moving, hit and removed objects are mirrored by their figures, and the
// player's figure and the camera follow the player's ship.
#include "app/PlayState.h"

#include <Ogre.h>

#include <algorithm>

#include "app/SoundManager.h"
#include "model/Model.h"
#include "model/ModelManager.h"
#include "song/songScore.h"
#include "song/windowQuery.h"
#include "world/gameWorld.h"
#include "world/kestor.h"
#include "world/mobileObject.h"

namespace {

constexpr int PLAYER_TYPE_CODE = 14;
constexpr int TENTHEAD_TYPE_CODE = 26;
constexpr int FIRE_ANIMATION_PAUSE_MS = 2000;
const Ogre::Vector3 TRACKING_OFFSET(0, 0, 20);

void place(Ogre::SceneNode* node, const Placement& p)
{
    node->setPosition(p.x, p.z, p.y);
    node->resetOrientation();
    node->roll(Ogre::Radian(-p.angle2 * Ogre::Math::fDeg2Rad));
    node->pitch(Ogre::Radian(-p.angle1 * Ogre::Math::fDeg2Rad));
    node->yaw(Ogre::Radian(-p.angle3 * Ogre::Math::fDeg2Rad));
}

} // namespace

void PlayState::deleteLink(ObjectModelLink* link)
{
    if (link->model) {
        modelManager->flashingModels.remove(link->model);
        delete link->model;
    }
    delete link;
}

void PlayState::deleteLinks(std::list<ObjectModelLink*>& links)
{
    for (ObjectModelLink* link : links)
        deleteLink(link);
    links.clear();
}

void PlayState::handleRemovedObjects()
{
    for (mobileObject* o : world->removedObjects)
        onObjectRemoved(o);
}

void PlayState::onObjectRemoved(simulationObject* o)
{
    auto it = std::find_if(liveModels.begin(), liveModels.end(),
                           [o](const ObjectModelLink* l) { return l->object == o; });
    if (it == liveModels.end())
        return;
    ObjectModelLink* link = *it;
    liveModels.erase(it);
    if (destroyedInFrame(*o) && o->type != TYPE_BULLET) {
        sounds->play(o->type == TENTHEAD_TYPE_CODE ? SOUND_BOSS_EXPLODE : SOUND_ENEMY_EXPLODE);
        if (link->model) {
            link->object = nullptr;  // deleted by the world's next update
            link->model->playAnimation(0, false, nowMs);
            dyingModels.push_back(link);
            return;
        }
    }
    deleteLink(link);
}

void PlayState::createNewModels()
{
    // New objects carry EVENT_ADDED until their first step of play, and the
    // world appends them at the back: the tail of the list is what is new.
    auto& objects = world->objects;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        mobileObject* o = *it;
        if (!o->hasFrameEvent(EVENT_ADDED))
            break;
        Model* figure = modelManager->createModel(o->type, o->drawnPlacement(world->drawFraction), o);
        liveModels.push_back(new ObjectModelLink{o, figure});
    }
}

void PlayState::trackPlayer(Model* figure)
{
    camera->setAutoTracking(true, figure->root, TRACKING_OFFSET);
}

void PlayState::updateLiveModels()
{
    const bool beat = groupOccurredInWindow(world->songScore->tentheadNoteGroupB().index,
                                            *world->section);
    for (ObjectModelLink* link : liveModels) {
        Model* f = link->model;
        if (!f)
            continue;
        auto* o = static_cast<mobileObject*>(link->object);
        const int t = o->type;
        // Where the object is at the frame's own song time, not where the
        // last whole step left it: motion stays even whatever the frame rate.
        place(f->root, o->drawnPlacement(world->drawFraction));
        f->update(nowMs);
        if (beat && play::takesBeatPulse(t))
            f->startAnimation(2, false, nowMs);

        if (t == PLAYER_TYPE_CODE) {
            if (!playerModel) {
                playerModel = f;
                trackPlayer(f);
            }
            if (destroyedInFrame(*o))
                f->playAnimation(0, false, nowMs);
            if (f->finished)
                rebuildPlayerFigure(link);
            continue;
        }
        const play::Reaction r = play::reactionFor(t, o->frameEvents, f->isAnimating());
        if (r.how == play::Start::Play)
            f->playAnimation(r.animation, r.loop, nowMs);
        else if (r.how == play::Start::StartOn)
            f->startAnimation(r.animation, r.loop, nowMs);
        if (r.flash)
            modelManager->startDamageFlash(f, nowMs);
    }
}

void PlayState::rebuildPlayerFigure(ObjectModelLink* link)
{
    nextFireAnimMs = nowMs + FIRE_ANIMATION_PAUSE_MS;
    Model* old = link->model;
    old->finished = false;
    modelManager->flashingModels.remove(old);
    old->reset();
    old->clearParts();
    delete old;
    // Made after this frame placed the figures: it starts where the frame
    // draws the ship, as the camera does.
    auto* player = static_cast<mobileObject*>(link->object);
    Model* figure =
        modelManager->createModel(PLAYER_TYPE_CODE, player->drawnPlacement(world->drawFraction), player);
    link->model = figure;
    playerModel = figure;
    if (figure)
        trackPlayer(figure);
    else
        camera->setAutoTracking(false);
}

void PlayState::updateDyingModels()
{
    for (auto it = dyingModels.begin(); it != dyingModels.end();) {
        ObjectModelLink* link = *it;
        link->model->update(nowMs);
        if (link->model->finished) {
            deleteLink(link);
            it = dyingModels.erase(it);
        } else {
            ++it;
        }
    }
}

void PlayState::startLivesPoses(Model* figure, int lives)
{
    // Started anew every frame, each pose holds where the first frame's time
    // of its first window takes it for as long as the lives stay low; a shot
    // that empties the running list only interrupts it for that frame.
    const play::Poses poses = play::livesPoses(lives);
    for (int i = 0; i < poses.count; ++i)
        figure->startAnimation(poses.ids[i], false, nowMs);
}

void PlayState::updatePlayerFigure()
{
    kestor* player = world->player;
    SoundManager& sound = *sounds;
    if (playerModel) {
        startLivesPoses(playerModel, player->lives);
        if (!playerModel->finished && player->hasFrameEvent(EVENT_FIRED)) {
            if (nextFireAnimMs <= nowMs) {
                playerModel->playAnimation(2, false, nowMs);
                if (player->hasFrameEvent(EVENT_POWER_SHOT))
                    playerModel->startAnimation(1, false, nowMs);
            }
            sound.play(SOUND_PLAYER_SHOOT);
        }
    } else if (player->hasFrameEvent(EVENT_FIRED)) {
        // No figure to show the shot, but the shot is still heard.
        sound.play(SOUND_PLAYER_SHOOT);
    }
    if (destroyedInFrame(*player)) {
        musicVolume -= play::MUSIC_DROP_ON_DEATH;
        sound.play(SOUND_PLAYER_EXPLODE);
        sound.setVolume(SOUND_GAME_MUSIC, musicVolume);
    }
}

void PlayState::checkColourChanges()
{
    const int changes = play::colourChanges(*world->songScore, *world->section);
    for (int i = 0; i < changes; ++i)
        modelManager->cycleScheme(true);
}
