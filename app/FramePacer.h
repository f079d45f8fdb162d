#pragma once
// Holds the render loop to a frame rate: each frame, drawn, waits for its
// slot and is then shown. A display that honours VSync paces the loop by
// itself; one that does not (a virtual display) would otherwise let the
// loop spin at hundreds of frames a second and burn whole cores.
//
// The wait comes between the drawing and the showing, so the frames are
// shown a slot apart whatever each took to draw, and the next frame, which
// starts as this one is shown, reads the clock a slot after it too: the
// motion it draws is as even as the showing.
#include <chrono>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int DISPLAY_RATE = 60;

    explicit FramePacer(int framesPerSecond = DISPLAY_RATE) { setRate(framesPerSecond); }

    // 0 or less: no cap (the benchmarks measure the frames themselves).
    void setRate(int framesPerSecond);
    int rate() const { return framesPerSecond; }

    // Called once per frame, when the frame is drawn and before it is
    // shown: sleeps until its slot.
    void frameDrawn();

    // When the frame drawn at `now` is to be shown, and the slots moved on
    // past it (frameDrawn sleeps until then): the slot after the last
    // frame's, or at once when that has passed. A frame drawn more than
    // half a slot after its slot starts the slots again from it, so the
    // next one still gets a whole slot.
    Clock::time_point showAt(Clock::time_point now);

private:
    int framesPerSecond = 0;
    Clock::duration period{};
    Clock::time_point lastSlot{};
    bool started = false;
};
