#include "platform/devices/padKeys.h"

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

void PadKeys::update(PadButtons held, int nowMs, KeyListener& to, const InputReader* keyboard)
{
    // A press may change the screen: the frame's other presses still go by
    // the screen they were made on.
    const PadScreen screen = current;
    const PadButtons pressed = held & ~down;
    const PadButtons released = down & ~held;
    down = held;
    // Presses first: a key that one code lets go as another takes it in the
    // same frame stays held, with no event.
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

} // namespace input
