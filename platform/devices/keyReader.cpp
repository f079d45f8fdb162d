#include "platform/devices/keyReader.h"

namespace input {
namespace {

bool isKey(int key) { return key >= 0 && key < KeyTable::KEYS; }

// A held key that was pressed as no game key, and stays none until let go.
constexpr std::uint8_t NO_GAME_KEY = 0xff;

bool bit(const HeldKeys& held, int key) { return (held[std::size_t(key / 8)] >> (key % 8)) & 1; }

} // namespace

void KeyReader::beginFrame() { latched.fill(false); }

void KeyReader::press(int serverKey, int group, int level)
{
    // A repeat too: the text it types comes next.
    lastPressed = isKey(serverKey) ? serverKey : -1;
    // A repeat of a held key, or a key that is no game key.
    if (!isKey(serverKey) || pressedAs[std::size_t(serverKey)] != KC_UNASSIGNED)
        return;
    const int key = table.gameKey(serverKey, group, level);
    if (key == KC_UNASSIGNED) {
        pressedAs[std::size_t(serverKey)] = NO_GAME_KEY;
        return;
    }
    pressedAs[std::size_t(serverKey)] = std::uint8_t(key);
    latched[std::size_t(key)] = true;
    // A second key of the same game key adds nothing: a menu key held
    // down acts once.
    if (holders[std::size_t(key)]++ == 0 && target)
        target->firePressed(key, 0);
}

void KeyReader::release(int serverKey)
{
    if (isKey(serverKey))
        releaseHeld(serverKey);
}

void KeyReader::sentRelease(int serverKey, const HeldKeys& keyboard)
{
    if (isKey(serverKey) && !bit(keyboard, serverKey))
        releaseHeld(serverKey);
}

void KeyReader::releaseHeld(int serverKey)
{
    const int key = pressedAs[std::size_t(serverKey)];
    if (key == KC_UNASSIGNED)
        return;
    pressedAs[std::size_t(serverKey)] = KC_UNASSIGNED;
    heldBack[std::size_t(serverKey)] = false;
    if (lastPressed == serverKey)
        lastPressed = -1;
    if (key == NO_GAME_KEY)
        return;
    if (--holders[std::size_t(key)] == 0 && target)
        target->fireReleased(key, 0);
}

void KeyReader::focusOut()
{
    for (int k = 0; k < KEYS; ++k)
        releaseHeld(k);
}

void KeyReader::focusIn(const HeldKeys& held, int group, int level)
{
    for (int k = 0; k < KEYS; ++k) {
        if (!bit(held, k))
            releaseHeld(k);
        else
            press(k, group, level);
    }
}

void KeyReader::text(unsigned int character)
{
    if (lastPressed >= 0 && heldBack[std::size_t(lastPressed)])
        return;
    if (target)
        target->firePressed(KC_UNASSIGNED, character);
}

void KeyReader::holdBackHeldKeys()
{
    for (int k = 0; k < KEYS; ++k)
        heldBack[std::size_t(k)] = pressedAs[std::size_t(k)] != KC_UNASSIGNED;
}

bool KeyReader::isKeyDown(int key) const
{
    return key > KC_UNASSIGNED && isKey(key) && (holders[std::size_t(key)] > 0 || latched[std::size_t(key)]);
}

int KeyReader::heldAs(int serverKey) const
{
    if (!isKey(serverKey) || pressedAs[std::size_t(serverKey)] == NO_GAME_KEY)
        return KC_UNASSIGNED;
    return pressedAs[std::size_t(serverKey)];
}

} // namespace input
