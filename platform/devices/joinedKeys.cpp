/*
 * Forwards the keyboard's events to the game only for keys no controller holds, and reports a key
 * held when either side holds it.
 */
#include "platform/devices/joinedKeys.h"

namespace input {

void JoinedKeys::keyClicked(KeyEvent* e)
{
    // Checked at each event: a key held on a pad takes neither the press nor the release.
    if (!pads.isDown(e->getKey()))
        game.keyClicked(e);
}

void JoinedKeys::keyPressed(KeyEvent* e)
{
    if (!pads.isDown(e->getKey()))
        game.keyPressed(e);
}

void JoinedKeys::keyReleased(KeyEvent* e)
{
    if (!pads.isDown(e->getKey()))
        game.keyReleased(e);
}

bool JoinedKeys::isKeyDown(int key) const
{
    // The keyboard knows only its own codes.
    return pads.isDown(key) || (keyboard && key >= 0 && key < PAD_FIRST && keyboard->isKeyDown(key));
}

} // namespace input
