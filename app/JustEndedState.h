#pragma once
#include "app/GameState.h"

#include <string>

namespace Ogre {
class Root;
class SceneManager;
} // namespace Ogre

class ModelManager;
class TextItem;

// The outcome of the last game (set by the play screen before it pushes the
// end screen).
extern bool gameWon;
// Whether the end screen asks for a name: set at its entry when the
// finished game's score enters the high-score table and the table's writer
// would take it.
extern bool nameEntryEnabled;

// Shown over the finished game's scene: the outcome line, the score and,
// when the score makes the high-score table, the name entry, whose Return
// enters the name (the login name when none is typed) and shows the table -
// or, when the table would not take it, says so and goes back to the menu
// on the next Return. Keys held as the screen comes type nothing until
// they are let go and pressed again. A table the
// writer is sure to refuse (a link, a read-only table) asks for no name:
// the screen says so at once.
class JustEndedState : public DefaultGameState {
public:
    void enter() override;
    void exit() override;
    void keyPressed(KeyEvent* e) override;
    bool frameStarted(const Ogre::FrameEvent& evt) override;
    bool frameEnded(const Ogre::FrameEvent& evt) override;

    // The finished game's score, recorded by the play screen before the
    // push; without it no name is asked for. Good for one visit.
    void setFinalScore(int score);

    ModelManager* modelManager = nullptr;
    Ogre::Root* root = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    TextItem* outcomeText = nullptr;
    TextItem* promptText = nullptr;
    TextItem* nameText = nullptr;
    // "Score N", the number as the table keeps it.
    TextItem* scoreText = nullptr;
    std::string playerName;
    // The character a controller turned to at the name's cursor (' ': none).
    char atCursor = ' ';
    int finalScore = 0;
    bool hasFinalScore = false;
    // The entry failed: the prompt's line says so until Return.
    bool scoreNotSaved = false;

    // The table's file: the build tree's until main names the running
    // game's; tests point it elsewhere.
    static std::string path;

private:
    void backToMenu();
    // Enters the score under the player's name, or the placeholder's.
    bool enterUnderPlayerName();
    // Ends the finished game's scene and goes on to the next screen, with
    // the menu's music.
    void leaveFor(GameState& next);
    // "Score not saved" in the prompt's place, the name entry closed.
    void showScoreNotSaved();
};
