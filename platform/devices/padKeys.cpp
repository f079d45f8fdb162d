#include "platform/devices/padKeys.h"

#include <array>

namespace input {

namespace {

bool keyboardHolds(const InputReader* keyboard, int key) { return keyboard && key < PAD_FIRST && keyboard->isKeyDown(key); }

void press(KeyListener& to, int key)
{
    KeyEvent e(key, 0);
    to.keyPressed(&e);
}

void release(KeyListener& to, int key)
{
    KeyEvent e(key, 0);
    to.keyReleased(&e);
    to.keyClicked(&e);
}

} // namespace

void PadKeys::setScreen(PadScreen screen)
{
    if (screen != current)
        repeats.fill(false);
    current = screen;
}

void PadKeys::update(const PadButtons* steps, int count, int nowMs, KeyListener& to, const InputReader* keyboard)
{
    if (count <= 0)
        return;
    // A press may change the screen: the frame's other presses still go by
    // the screen they were made on.
    const PadScreen screen = current;
    // The frame's changes as few as they go: one change holds the steps in
    // which no code turns twice, so codes let go and pressed together (one
    // button handing its key to another) keep the key held, and a code
    // let go and pressed again is two changes.
    const auto forEachChange = [&](auto&& change) {
        PadButtons at = down;
        PadButtons turned = 0;
        int n = 0;
        for (int s = 0; s < count; ++s) {
            const PadButtons turns = steps[s] ^ at;
            if (turns & turned) {
                change(n++, at);
                turned = 0;
            }
            turned |= turns;
            at = steps[s];
        }
        change(n, at);
    };
    // A code pressed in this frame and up at its end is held from its last
    // press on, and let go in the next frame.
    std::array<int, PAD_CODES> lastPress;
    lastPress.fill(-1);
    PadButtons before = down;
    forEachChange([&](int n, PadButtons held) {
        for (int i = 0; i < PAD_CODES; ++i)
            if (held & ~before & padBit(PAD_FIRST + i))
                lastPress[std::size_t(i)] = n;
        before = held;
    });
    const PadButtons upAtTheEnd = ~steps[count - 1];
    forEachChange([&](int n, PadButtons held) {
        for (int i = 0; i < PAD_CODES; ++i)
            if ((upAtTheEnd & padBit(PAD_FIRST + i)) && lastPress[std::size_t(i)] >= 0 &&
                lastPress[std::size_t(i)] <= n)
                held |= padBit(PAD_FIRST + i);
        step(screen, held, nowMs, to, keyboard);
    });
    // One repeat a frame at most: a long frame does not let a burst of
    // steps through, it only delays the next.
    for (int i = 0; i < PAD_CODES; ++i) {
        const std::size_t c = std::size_t(i);
        if (!repeats[c] || !(down & padBit(PAD_FIRST + i)) || nowMs - repeatAt[c] < 0)
            continue;
        repeatAt[c] += PAD_REPEAT_INTERVAL_MS;
        if (nowMs - repeatAt[c] >= 0)
            repeatAt[c] = nowMs + PAD_REPEAT_INTERVAL_MS;
        if (!keyboardHolds(keyboard, pressedAs[c]))
            press(to, pressedAs[c]);
    }
}

void PadKeys::step(PadScreen screen, PadButtons held, int nowMs, KeyListener& to, const InputReader* keyboard)
{
    const PadButtons pressed = held & ~down;
    const PadButtons released = down & ~held;
    down = held;
    // Presses first: a key that one code lets go as another takes it in the
    // same change stays held, with no event.
    for (int i = 0; i < PAD_CODES; ++i) {
        if (!(pressed & padBit(PAD_FIRST + i)))
            continue;
        const PadKey k = padKeyFor(screen, PAD_FIRST + i);
        pressedAs[std::size_t(i)] = k.key;
        repeats[std::size_t(i)] = k.repeats;
        repeatAt[std::size_t(i)] = nowMs + PAD_REPEAT_DELAY_MS;
        if (k.key && holders[std::size_t(k.key)]++ == 0 && !keyboardHolds(keyboard, k.key))
            press(to, k.key);
    }
    for (int i = 0; i < PAD_CODES; ++i) {
        if (!(released & padBit(PAD_FIRST + i)))
            continue;
        const int key = pressedAs[std::size_t(i)];
        pressedAs[std::size_t(i)] = 0;
        repeats[std::size_t(i)] = false;
        if (key && --holders[std::size_t(key)] == 0 && !keyboardHolds(keyboard, key))
            release(to, key);
    }
}

} // namespace input
