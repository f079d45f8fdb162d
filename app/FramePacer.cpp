#include "app/FramePacer.h"

#include <thread>

void FramePacer::setRate(int fps)
{
    framesPerSecond = fps > 0 ? fps : 0;
    period = framesPerSecond ? std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                                   framesPerSecond
                             : Clock::duration::zero();
    started = false;
}

FramePacer::Clock::time_point FramePacer::showAt(Clock::time_point now)
{
    // The slots keep their own rhythm, counted from the last slot and not
    // from when the sleep ended, so that sleeps a little too long do not
    // add up. A late frame is no reason to hurry the next: rushed out to
    // make up the time, it would be shown a few milliseconds after this one
    // and the motion would stutter twice.
    const Clock::time_point slot = lastShown + period;
    lastShown = started && slot > now ? slot : now;
    started = true;
    return lastShown;
}

void FramePacer::frameDrawn()
{
    if (!framesPerSecond)
        return;
    const Clock::time_point now = Clock::now();
    const Clock::time_point at = showAt(now);
    if (at > now)
        std::this_thread::sleep_until(at);
}
