/*
 * Shows the high-score table with the title over a scenery figure. enter reads the file at path on
 * every visit, sets five name and score texts at fixed places and shows them all. Each frame then
 * advances the figure, calls pulse and colours every text again; frameEnded passes the shared
 * colourCycleDeadline to endFrame, and exit deletes the texts and tears the scene down.
 */
#include "app/HighScoresState.h"

#include <OgreStringConverter.h>

#include "app/HighScoreFile.h"
#include "app/PadInput.h"
#include "app/TextItem.h"
#include "model/Model.h"
#include "platform/clock.h"

// Static, so its value outlives exit and carries into the next visit.
int HighScoresState::colourCycleDeadline = 0;
std::string HighScoresState::path = HIGH_SCORE_FILE;

namespace {

const float NAME_LEFT = 210;
const float SCORE_LEFT = 470;
// A name ends half a character short of the scores.
const float NAME_COLUMN_WIDTH = SCORE_LEFT - NAME_LEFT - TextItem::CHAR_HEIGHT / 2;
// Row i stands at 200 + 40 * i: 200, 240, 280, 320 and 360 for the five rows.
const float FIRST_ROW_TOP = 200;
const float ROW_STEP = 40;
const float TITLE_LEFT = 260;
const float TITLE_TOP = 140;

} // namespace

void HighScoresState::enter()
{
    nowMs = static_cast<int>(plat::clock());
    buildScene(HELP_CAMERA);
    setPadScreen(input::PadScreen::Info);
    createSceneryFigure();
    setupLights(LightOrder::NO_BACKGROUND);

    titleText = new TextItem();
    for (TextItem*& text : nameTexts)
        text = new TextItem();
    for (TextItem*& text : scoreTexts)
        text = new TextItem();

    // With no file, every row reads as an empty name with the score 0.
    const HighScoreTable table = readHighScores(path);
    for (int i = 0; i < ROWS; ++i) {
        // The shown form turns bad UTF-8 and line breaks into '?', and the name is kept within 470
        // - 210 less half a character, short of the score column.
        nameTexts[i]->setTextWithin(shownHighScoreName(table[i].name), NAME_COLUMN_WIDTH);
        scoreTexts[i]->setText(Ogre::StringConverter::toString(table[i].score));
        const float top = FIRST_ROW_TOP + ROW_STEP * i;
        nameTexts[i]->setPosition(NAME_LEFT, top);
        scoreTexts[i]->setPosition(SCORE_LEFT, top);
    }
    titleText->setText("High Scores");
    titleText->setPosition(TITLE_LEFT, TITLE_TOP);

    titleText->show();
    for (int i = 0; i < ROWS; ++i) {
        nameTexts[i]->show();
        scoreTexts[i]->show();
    }
}

bool HighScoresState::frameStarted(const Ogre::FrameEvent&)
{
    nowMs = static_cast<int>(plat::clock());
    if (sceneryFigure)
        sceneryFigure->update(nowMs);
    pulse();
    // Set on every frame, after pulse, so the texts follow whatever colour now gives.
    titleText->setColour(colour(TEXT_TITLE));
    for (int i = 0; i < ROWS; ++i) {
        nameTexts[i]->setColour(colour(TEXT_BODY));
        scoreTexts[i]->setColour(colour(TEXT_BODY));
    }
    return true;
}

bool HighScoresState::frameEnded(const Ogre::FrameEvent&)
{
    endFrame(colourCycleDeadline);
    return true;
}

void HighScoresState::exit()
{
    deleteFigures();
    deleteAndNull(titleText);
    for (TextItem*& text : nameTexts)
        deleteAndNull(text);
    for (TextItem*& text : scoreTexts)
        deleteAndNull(text);
    tearDownScene();
}
