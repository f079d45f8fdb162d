/*
 * Frees one screen's scene: it empties the scene manager, detaches the overlay listener, removes
 * the window's viewports and destroys the manager, skipping each step whose pointer is null, so a
 * half-built scene can be released.
 */
#include "app/SceneRelease.h"

#include <Ogre.h>
#include <Overlay/OgreOverlaySystem.h>

#include "app/GameManager.h"

void releaseScene(Ogre::Root* root, Ogre::SceneManager* sceneManager, Ogre::OverlaySystem* overlays)
{
    if (sceneManager) {
        sceneManager->clearScene();
        sceneManager->destroyAllCameras();
        sceneManager->destroyAllEntities();
        if (overlays)
            sceneManager->removeRenderQueueListener(overlays);
    }
    GameManager* game = GameManager::getSingletonPtr();
    if (root && game && game->window)
        game->window->removeAllViewports();
    if (root && sceneManager)
        root->destroySceneManager(sceneManager);
}
