/*
 * Each game leaves the play state for an empty state and re-enters it with the fixture's sounds
 * attached, then frames run on the manual clock. Pressing P records song time when pausing and
 * puts the music back there when resuming.
 */
#include "tests/screens/play_fixture.h"

#include "platform/devices/keyboard.h"

namespace {

// Somewhere to be between two games.
class Elsewhere : public DefaultGameState {
public:
    void enter() override {}
};
Elsewhere elsewhere;

} // namespace

int PlayScreenTest::gamesInThisProcess = 0;

void PlayScreenTest::TearDown()
{
    ScreenTest::TearDown();
    playState.sounds = nullptr;
}

void PlayScreenTest::newGame()
{
    ++gamesInThisProcess;
    audio.positionFollowsClock = true;
    // Entering the play state from another state makes each game start from the play state's
    // enter.
    game->changeState(&elsewhere);
    playState.sounds = &sounds;
    game->changeState(&playState);
    ASSERT_EQ(top(), &playState);
    now = clock.clockMs();
}

void PlayScreenTest::frameAfter(int ms)
{
    now += ms;
    ASSERT_TRUE(frame(now));
}

void PlayScreenTest::pressP()
{
    // On resume the music stands where the song stopped.
    if (world().phase == PHASE_PAUSED)
        audio.newest(GAME_MUSIC)->position = unsigned(pausedAtMs);
    else
        pausedAtMs = songMs();
    press(input::KC_P);
}
