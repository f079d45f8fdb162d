// When the frame pacer shows each frame: a slot apart whatever each took to
// draw, and a frame late for its slot followed by one at least half a slot
// later, not by one rushed out after it.
#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using Gap = Clock::duration;

// A 60 fps slot, as the pacer counts it.
const Clock::duration SLOT = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / 60;

struct Case {
    const char* name;
    // How long each frame takes to draw, from the moment the one before it
    // was shown.
    std::vector<Gap> draw;
    // The gaps between the frames shown, over a slot.
    std::vector<Gap> gapOverSlot;
};

// Plays the frames: each starts when the one before was shown (the loop
// goes straight on), is drawn in its time, and is shown when the pacer
// says, never before it is drawn.
std::vector<Gap> gapsOverSlot(const std::vector<Gap>& draws)
{
    FramePacer pacer;
    Clock::time_point shown{std::chrono::seconds(100)};
    std::vector<Gap> gaps;
    bool first = true;
    for (Gap draw : draws) {
        const Clock::time_point drawn = shown + draw;
        const Clock::time_point at = pacer.showAt(drawn);
        EXPECT_GE(at, drawn) << "a frame shown before it was drawn";
        if (!first)
            gaps.push_back(at - shown - SLOT);
        first = false;
        shown = at;
    }
    return gaps;
}

} // namespace

TEST(FramePacerTest, ShowsEachFrameASlotAfterTheLastWhateverItTookToDrawOrWhenItWasLate)
{
    const Gap ms4 = milliseconds(4), none{}, ms30 = milliseconds(30), late = SLOT + ms30;
    const std::vector<Case> cases = {
        {"frames of every drawing time under a slot",
         {milliseconds(2), milliseconds(3), milliseconds(9), milliseconds(1), milliseconds(15), ms4},
         {none, none, none, none, none}},
        // The frame after a late one gets a whole slot; it is not rushed
        // out a few milliseconds after it to catch up.
        {"a late frame", {ms4, ms4, late, ms4, ms4}, {none, ms30, none, none}},
        // A little late: the rhythm holds, and the next frame is still
        // shown more than half a slot after it.
        {"a frame late by a third of a slot", {ms4, ms4, SLOT + milliseconds(5), ms4, ms4},
         {none, milliseconds(5), -milliseconds(5), none}},
        {"a frame late by two thirds of a slot", {ms4, SLOT + milliseconds(11), ms4, ms4},
         {milliseconds(11), none, none}},
        {"two late frames in a row", {ms4, late, late, ms4}, {ms30, ms30, none}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gapsOverSlot(c.draw), c.gapOverSlot) << c.name;
}

// The sleep until a slot may end a little late; the next slot still comes a
// slot after the one before, so the lateness does not add up.
TEST(FramePacerTest, ASleepThatEndsLateDoesNotMoveTheSlots)
{
    FramePacer pacer;
    const Clock::time_point start{std::chrono::seconds(100)};
    const Clock::time_point first = pacer.showAt(start);
    EXPECT_EQ(first, start);
    Clock::time_point slot = first;
    for (int i = 1; i <= 600; ++i) {
        // Woken 300 us late, drawn 5 ms later.
        const Clock::time_point drawn = slot + microseconds(300) + microseconds(5000);
        slot = pacer.showAt(drawn);
        EXPECT_EQ(slot, start + i * SLOT) << "frame " << i;
    }
}

TEST(FramePacerTest, WithoutACapEveryFrameIsShownWhenDrawnAndARateChangeStartsAfresh)
{
    FramePacer pacer(0);
    EXPECT_EQ(pacer.rate(), 0);
    const Clock::time_point t{std::chrono::seconds(7)};
    pacer.frameDrawn(); // no cap: returns at once, whatever the clock says

    pacer.setRate(30);
    EXPECT_EQ(pacer.showAt(t), t);
    EXPECT_EQ(pacer.showAt(t + microseconds(1000)), t + std::chrono::duration_cast<Clock::duration>(
                                                             std::chrono::seconds(1)) / 30);
    // A new rate: the first frame after it is shown at once.
    pacer.setRate(60);
    const Clock::time_point later = t + std::chrono::seconds(5);
    EXPECT_EQ(pacer.showAt(later), later);
}
