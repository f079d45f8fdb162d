#include "app/FramePacer.h"

#include <algorithm>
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
    // add up, nor frames a little late: the next still has its own slot,
    // at least half a slot after this one. A frame later than that starts
    // the slots afresh: the next rushed out to make up the time would be
    // shown a few milliseconds after it, and the motion would stutter
    // twice.
    const Clock::time_point slot = lastSlot + period;
    lastSlot = started && now <= slot + period / 2 ? slot : now;
    started = true;
    return std::max(lastSlot, now);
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
