// The play screen's head-up texts: lives, progress to the next life, score
// and the pause line, set only when what they show changes.
#include "app/PlayState.h"

#include <Ogre.h>

#include "app/PlayRules.h"
#include "app/TextItem.h"
#include "model/ModelManager.h"
#include "world/gameWorld.h"
#include "world/kestor.h"

// All four texts take palette entry 0. The pause line is made here but not shown.
void PlayState::setupHud()
{
    const Ogre::ColourValue& colour = modelManager->palette[0];
    pauseText = new TextItem();
    pauseText->setText("(P)ause");
    pauseText->setPosition(340, 25);
    pauseText->setColour(colour);
    livesText = new TextItem();
    livesText->setPosition(25, 25);
    livesText->show();
    livesText->setColour(colour);
    progressText = new TextItem();
    progressText->setPosition(70, 25);
    progressText->show();
    progressText->setColour(colour);
    // The score at the top right, growing to the left.
    scoreText = new TextItem();
    scoreText->alignRight();
    scoreText->setPosition(775, 25);
    scoreText->show();
    scoreText->setColour(colour);
}

void PlayState::destroyHud()
{
    delete progressText;
    delete livesText;
    delete pauseText;
    delete scoreText;
    // Nulled, so a later updateHud or destroyHud cannot reach freed items.
    progressText = livesText = pauseText = scoreText = nullptr;
}

// Each text is set only when its value differs from the one last shown. With extraLifeStep 1000
// and 2500 points, percent is 50, and the progress text stays ".50" until the score moves past
// another whole percent.
void PlayState::updateHud()
{
    const kestor* player = world->player;
    const int percent = play::progressPercent(player->scoreValue, player->extraLifeStep);
    if (percent != shownPercent) {
        shownPercent = percent;
        progressText->setText(play::progressText(percent));
    }
    if (player->lives != shownLives) {
        shownLives = player->lives;
        livesText->setText(play::livesText(player->lives));
    }
    if (player->scoreValue != shownScore) {
        shownScore = player->scoreValue;
        scoreText->setText(play::scoreText(player->scoreValue));
    }
    // While the model manager is fading, all four texts are recoloured every frame so that they
    // follow palette entry 0.
    if (modelManager->fading) {
        const Ogre::ColourValue& colour = modelManager->palette[0];
        livesText->setColour(colour);
        progressText->setColour(colour);
        pauseText->setColour(colour);
        scoreText->setColour(colour);
    }
}
