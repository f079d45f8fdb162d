/*
 * Holds the play screen's engine-free decisions: what a frame runs in each phase, steering and
 * shot polling, the music fade, camera placement and shake, head-up strings, figure reactions and
 * colour changes. Each function returns a value for the screen to apply. CameraShake keeps its own
 * state from start through repeated advance calls.
 */
#include "app/PlayRules.h"

#include "song/songScore.h"
#include "song/windowQuery.h"
#include "world/gameWorld.h"
#include "world/simulationObject.h"

#include <algorithm>

namespace play {

namespace {

// A volume rise of 0.0005 per millisecond.
constexpr float FADE_PER_MS = 0.001f * 0.5f;
constexpr float CAMERA_FOLLOW = 0.333f;
constexpr float CAMERA_LIFT = 3.0f;

constexpr float SHAKE_FIRST_OFFSET = 0.1f;
constexpr float SHAKE_STEP = 0.15f;
constexpr float SHAKE_HIGH = 0.5f;
constexpr float SHAKE_CLOSE_IN = 0.025f;
constexpr int SHAKE_LONGEST_MS = 2000;

// Score event and occurrence modulus of each colour-change row. The first
// row counts on its own; of the others only the first match counts.
struct ColourRow {
    int scoreEvent;
    int modulus;
};
// This row is always tested; the rows after it stop at their first match.
constexpr ColourRow FIRST_COLOUR_ROW = {169, 0};
constexpr ColourRow OTHER_COLOUR_ROWS[] = {
    {159, 0}, {255, 0}, {357, 0}, {732, 0}, {729, 4}, {609, 8}, {633, 1},
};

bool rowMatches(const songScore& score, const timeEventSection& section, const ColourRow& row)
{
    // The row's modulus goes to WindowQuery's every filter with remainder 0.
    return occurredInWindow(score.event(row.scoreEvent), section, WindowQuery().every(row.modulus, 0));
}

} // namespace

FrameSteps stepsFor(int phase)
{
    switch (phase) {
    case PHASE_WON:
    case PHASE_LOST:
        // Won or lost, keys are still polled and the end of the game is handled, but figures and
        // colour rows are not.
        return {true, true, false, false};
    case PHASE_PLAYING:
        return {true, false, true, true};
    case PHASE_PAUSED:
        // The world stands still: polled keys would pile steering events on
        // the player, and the frozen frame window would match the same
        // colour row again and again.
        return {false, false, false, false};
    default:
        return {true, false, false, true};
    }
}

PolledInput pollKeys(const HeldKeys& keys, int steerSense, bool& fireArmed)
{
    PolledInput out;
    // With steerSense 1, LEFT adds a +u call; with any other sense it adds a -u call. A comma can
    // add a second call on top of it.
    if (keys.left)
        (steerSense == 1 ? out.plusCalls : out.minusCalls) += 1;
    else if (keys.right)
        (steerSense == 1 ? out.minusCalls : out.plusCalls) += 1;
    if (keys.comma)
        out.plusCalls += 1;
    else if (keys.period)
        out.minusCalls += 1;
    if (keys.space) {
        out.fire = true;
        // Kind 0 while armed, 1 otherwise; clearing the flag makes the held key's later frames
        // kind 1.
        out.fireKind = fireArmed ? 0 : 1;
        fireArmed = false;
    }
    return out;
}

// u 0.5 gives 1; u 0.1, or -10000 for no position, gives 2.
int steerSenseFor(float u) { return (u > 0.25f && u < 0.75f) ? 1 : 2; }

FadeStep fadeMusic(float volume, int frameMs)
{
    // At 0.5 with a 16 ms frame, the result is 0.508, to be set on the music channel.
    if (volume < 1.0f)
        return {volume + float(frameMs) * FADE_PER_MS, true};
    // Any overshoot is clamped to 1.0 and set once; at exactly 1.0 nothing is set.
    if (volume > 1.0f)
        return {1.0f, false};
    return {volume, false};
}

Vec3 cameraFor(float x, float z)
{
    // The camera keeps about two thirds of x and moves a third of the way from z toward 3: x 3 and
    // z 0 give about 2.0 and 1.0.
    return {x - CAMERA_FOLLOW * x, z + (CAMERA_LIFT - z) * CAMERA_FOLLOW, CAMERA_DEPTH};
}

void CameraShake::start(const Vec3& cameraNow, int nowMs)
{
    shaking = true;
    base = cameraNow;
    offset = SHAKE_FIRST_OFFSET;
    startMs = nowMs;
    step = SHAKE_STEP;
    high = SHAKE_HIGH;
    low = 0.0f;
}

Vec3 CameraShake::advance(int clockMs)
{
    // The position returned is the one before this call's step.
    Vec3 at{base.x + offset, base.y + offset, CAMERA_DEPTH};
    offset += step;
    // From offset 0.1 with step 0.15, offset reaches 0.25, then 0.4, then 0.55. That passes 0.5,
    // so the step turns to -0.15 and low rises to 0.025.
    if (offset > high) {
        step = -step;
        low += SHAKE_CLOSE_IN;
    }
    if (low > offset) {
        step = -step;
        high -= SHAKE_CLOSE_IN;
    }
    // The shake ends after 2000 ms of clock time or once the closing bounds meet.
    if (clockMs - startMs > SHAKE_LONGEST_MS || low >= high)
        shaking = false;
    return at;
}

int progressPercent(int points, int extraLifeStep)
{
    if (extraLifeStep <= 0)
        return 0;
    // Only the points past the last whole step count: 2500 points with a step of 1000 give 50. A
    // step of zero or less gives 0, which avoids the division.
    return (points % extraLifeStep) * 100 / extraLifeStep;
}

std::string progressText(int percent)
{
    // A single-digit percent gets a leading zero: 7 gives ".07", 42 gives ".42".
    return (percent >= 0 && percent < 10 ? ".0" : ".") + std::to_string(percent);
}

std::string livesText(int lives) { return std::to_string(lives); }

std::string scoreText(int points) { return std::to_string(points); }

Reaction reactionFor(int type, const std::vector<int>& events, bool animating)
{
    auto has = [&](int code) { return listContains(events, code); };
    if (type == TYPE_TENTACLE) {
        // The power shot is a shot too: asked first, or its animation 3
        // could never play.
        if (has(EVENT_POWER_SHOT))
            return {Start::Play, 3, false, false};
        if (has(EVENT_FIRED))
            return {Start::Play, 2, false, false};
        // A tentacle running nothing restarts its idle loop as an added animation.
        if (!animating)
            return {Start::StartOn, 1, true, false};
        if (has(EVENT_DAMAGED))
            return {Start::Play, 6, false, true};
        return {};
    }
    if (type == TYPE_TENTHEAD) {
        if (has(EVENT_FIRED))
            return {Start::Play, 3, false, false};
        // A tenthead running nothing plays its idle loop anew.
        if (!animating)
            return {Start::Play, 1, true, false};
        if (has(EVENT_DAMAGED))
            return {Start::Play, 2, false, true};
        return {};
    }
    // Other figures show a hit in place of their idle loop, which does not
    // come back: from then on only the beat pulses move them.
    if (has(EVENT_DAMAGED))
        return {Start::Play, 2, false, true};
    return {};
}

bool takesBeatPulse(int type)
{
    // Markers, bullets, the player and both boss types take no beat pulse.
    return type != TYPE_MARKER && type != TYPE_BULLET && type != TYPE_PLAYER &&
           type != TYPE_TENTACLE && type != TYPE_TENTHEAD;
}

Poses livesPoses(int lives)
{
    static const int POSES[] = {5, 4, 3};
    // One life or fewer starts poses 5, 4 and 3, two lives start 4 and 3, three lives start 3, and
    // more start none.
    if (lives <= 1)
        return {POSES, 3};
    if (lives == 2)
        return {POSES + 1, 2};
    if (lives == 3)
        return {POSES + 2, 1};
    return {POSES, 0};
}

int colourChanges(const songScore& score, const timeEventSection& section)
{
    // So a frame asks for at most two changes.
    int changes = rowMatches(score, section, FIRST_COLOUR_ROW) ? 1 : 0;
    for (const ColourRow& row : OTHER_COLOUR_ROWS)
        if (rowMatches(score, section, row)) {
            ++changes;
            break;
        }
    return changes;
}

} // namespace play
