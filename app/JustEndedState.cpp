#include "app/JustEndedState.h"

#include <Ogre.h>

#include "app/DeleteAndNull.h"
#include "app/GameManager.h"
#include "app/HighScoreFile.h"
#include "app/InputManager.h"
#include "app/NameEntry.h"
#include "app/PadInput.h"
#include "app/Screens.h"
#include "app/SoundManager.h"
#include "app/TextColours.h"
#include "app/TextItem.h"
#include "model/ModelManager.h"
#include "platform/loginName.h"

bool gameWon = false;
bool nameEntryEnabled = false;
std::string JustEndedState::path = HIGH_SCORE_FILE;

namespace {

const char* const WON_TEXT = "You Won!  Press ENTER";
const char* const LOST_TEXT = "You Lost!  Press ENTER";
const char* const PROMPT_TEXT = "Well played.  Enter your name:";
// Takes the prompt's place when the table would not take the entry.
const char* const NOT_SAVED_TEXT = "Score not saved";

const float TEXT_LEFT = 340;
const float OUTCOME_TOP = 25;
const float PROMPT_TOP = 50;
const float NAME_TOP = 75;
// The score's line: right under the outcome, or under the name entry when
// that is shown, as far below the name's low glyphs and the cursor as the
// outcome line stands above the prompt, so that the cursor of an empty name
// never reads as a line over the score.
const float SCORE_TOP = 50;
const float SCORE_UNDER_ENTRY_TOP = 105;

TextItem* makeText(float top, const std::string& text, const Ogre::ColourValue& colour)
{
    auto* item = new TextItem();
    item->setPosition(TEXT_LEFT, top);
    item->setColour(colour);
    item->setText(text);
    return item;
}

} // namespace

void JustEndedState::setFinalScore(int score)
{
    finalScore = score;
    hasFinalScore = true;
}

void JustEndedState::enter()
{
    root = Ogre::Root::getSingletonPtr();
    sceneManager = root->createSceneManager(Ogre::ST_GENERIC, "");
    modelManager = new ModelManager(sceneManager);
    const Ogre::ColourValue& body = textColour(modelManager->palette, TEXT_BODY);
    outcomeText = makeText(OUTCOME_TOP, gameWon ? WON_TEXT : LOST_TEXT, body);
    outcomeText->show();
    promptText = makeText(PROMPT_TOP, PROMPT_TEXT, body);
    nameText = makeText(NAME_TOP, shownName(""), body);
    scoreText = makeText(SCORE_TOP, "Score " + std::to_string(finalScore), body);
    playerName.clear();
    atCursor = ' ';
    scoreNotSaved = false;
    // A key held from the game (a turn key as the last life went) would
    // type its repeats into the name.
    if (InputManager* keys = InputManager::getSingletonPtr())
        keys->eventProcessor->holdBackHeldKeys();
    const int rank = hasFinalScore ? highScoreRank(finalScore, path) : -1;
    const bool mayReplace = rank < 0 || mayEnterHighScores(path);
    nameEntryEnabled = rank >= 0;
    setPadScreen(nameEntryEnabled ? input::PadScreen::NameEntry : input::PadScreen::EndScreen);
    // The writer's own test: a name typed for a table it is sure to refuse
    // (a link, a read-only table) would only be lost. A table there that
    // cannot be read keeps no score either, and the player is told.
    if (rank == HIGH_SCORE_NOT_KEPT || !mayReplace)
        showScoreNotSaved();
    if (hasFinalScore) {
        if (nameEntryEnabled || scoreNotSaved)
            scoreText->setPosition(TEXT_LEFT, SCORE_UNDER_ENTRY_TOP);
        scoreText->show();
    }
}

void JustEndedState::exit()
{
    deleteAndNull(modelManager);
    deleteAndNull(outcomeText);
    deleteAndNull(promptText);
    deleteAndNull(nameText);
    deleteAndNull(scoreText);
    // The scene manager held only the model manager's materials: nothing of
    // the play scene is in it, so it goes back to the engine now rather than
    // one per finished game piling up until shut-down.
    if (sceneManager)
        root->destroySceneManager(sceneManager);
    sceneManager = nullptr;
    hasFinalScore = false;
    nameEntryEnabled = false;
    scoreNotSaved = false;
}

void JustEndedState::keyPressed(KeyEvent* e)
{
    if (!nameEntryEnabled) {
        if (e->getKey() == input::KC_RETURN)
            backToMenu();
        return;
    }
    switch (nameEntryKey(playerName, atCursor, e->getKey(), e->getKeyChar())) {
    case NameKey::CHANGED:
        nameText->setText(shownName(playerName, atCursor));
        break;
    case NameKey::DONE: {
        // Return before any name keeps the score all the same, under the
        // player's login name: "Press ENTER" is all the screen asks.
        const bool typed = !playerName.empty();
        if (!typed)
            playerName = defaultPlayerName(plat::loginName());
        if (typed && !highScoreNameFits(playerName)) {
            // Only the placeholder can be typed and not fit: the entry stays
            // open for another name rather than losing the score.
        } else if (enterUnderPlayerName()) {
            // The player sees their row; any key there leads to the menu.
            leaveFor(highScoresState);
        } else {
            showScoreNotSaved();
        }
        break;
    }
    case NameKey::IGNORED:
        break;
    }
}

bool JustEndedState::enterUnderPlayerName()
{
    // Only the default name can be the placeholder: a typed one is refused
    // before.
    return playerName == HIGH_SCORE_PLACEHOLDER ? enterUnnamedHighScore(finalScore, path)
                                                : enterHighScore(finalScore, playerName, path);
}

void JustEndedState::showScoreNotSaved()
{
    // The game goes on: the player reads why, and Return leaves.
    nameEntryEnabled = false;
    scoreNotSaved = true;
    setPadScreen(input::PadScreen::EndScreen);
    nameText->hide();
    promptText->setText(NOT_SAVED_TEXT);
    promptText->show();
}

void JustEndedState::backToMenu() { leaveFor(menuState); }

void JustEndedState::leaveFor(GameState& next)
{
    GameManager& game = GameManager::getSingleton();
    game.popState();
    game.changeState(&next);
    SoundManager::getSingleton().setPaused(SOUND_MENU_MUSIC, false);
}

bool JustEndedState::frameStarted(const Ogre::FrameEvent&)
{
    const Ogre::ColourValue& body = textColour(modelManager->palette, TEXT_BODY);
    outcomeText->setColour(body);
    scoreText->setColour(body);
    if (nameEntryEnabled) {
        promptText->show();
        nameText->show();
    }
    if (nameEntryEnabled || scoreNotSaved)
        promptText->setColour(body);
    return true;
}

bool JustEndedState::frameEnded(const Ogre::FrameEvent&)
{
    modelManager->updateFade();
    modelManager->updateDamageFlashes();
    return true;
}
