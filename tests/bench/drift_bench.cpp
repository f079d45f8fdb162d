// Song time against the music (a measurement, not a test): plays the game
// music through the sound manager on the real audio back end and runs a
// world on the real clock, as the play screen does (anchored to the music
// position at the start, updated every ~16 ms with the music's position),
// for a whole song. Prints the difference song time minus music position
// over the run, and how often song time had to be tied to the music again.
//   drift_bench [SECONDS]   (default: the whole song)
#include "app/SoundManager.h"
#include "platform/clock.h"
#include "world/gameWorld.h"
#include "world/kestor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 395;
    SoundManager& sound = SoundManager::getSingleton();
    sound.setPaused(SOUND_MENU_MUSIC, true);
    gameWorld world;
    world.player->lives = 1000000;  // the clock is measured, not the play
    sound.play(SOUND_GAME_MUSIC);
    world.anchor(int(sound.getPositionMs(SOUND_GAME_MUSIC)));
    std::vector<int> drift;
    const long start = plat::clock();
    int lastPosition = -1;
    int ties = 0;
    while (plat::clock() - start < seconds * 1000L) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        unsigned read = 0;
        if (!sound.getPositionMs(SOUND_GAME_MUSIC, &read))
            break;  // the stream ended and the channel is gone
        const int position = int(read);
        const int offset = world.clockOffset;
        world.update(position);
        ties += world.clockOffset != offset;
        lastPosition = position;
        drift.push_back(world.songTimeMs() - position);
        if (drift.size() % 625 == 0)
            std::printf("t=%6.1f s  song %7d ms  music %7d ms  drift %+d ms\n",
                        (plat::clock() - start) / 1000.0, world.songTimeMs(), position, drift.back());
    }
    if (drift.empty())
        return 1;
    std::vector<int> sorted = drift;
    std::sort(sorted.begin(), sorted.end());
    std::printf("frames %zu, last music position %d ms, song time tied to the music again %d times\n",
                drift.size(), lastPosition, ties);
    std::printf("drift (song time - music position): first %+d, last %+d, min %+d, median %+d, max %+d ms\n",
                drift.front(), drift.back(), sorted.front(), sorted[sorted.size() / 2], sorted.back());
    SoundManager::shutdown();
    return 0;
}
