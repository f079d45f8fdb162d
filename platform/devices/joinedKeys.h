#pragma once
// The keyboard and the controllers as one set of keys for the game. The
// keyboard's events pass through here on their way to the game: a key the
// controllers hold already is not pressed again, nor let go while they
// still hold it (PadKeys does the same the other way round). The game's
// held keys are the keyboard's and the controllers' together.
#include "platform/devices/keyboard.h"
#include "platform/devices/padKeys.h"

namespace input {

class JoinedKeys : public KeyListener, public InputReader {
public:
    // `keyboard` may be null (no keyboard read yet) and set later.
    JoinedKeys(KeyListener& game, const PadKeys& pads, const InputReader* keyboard = nullptr)
        : game(game), pads(pads), keyboard(keyboard)
    {
    }
    void setKeyboard(const InputReader* reader) { keyboard = reader; }

    void keyClicked(KeyEvent* e) override;
    void keyPressed(KeyEvent* e) override;
    void keyReleased(KeyEvent* e) override;
    void keyFocusIn(KeyEvent* e) override { game.keyFocusIn(e); }
    void keyFocusOut(KeyEvent* e) override { game.keyFocusOut(e); }

    bool isKeyDown(int key) const override;

private:
    KeyListener& game;
    const PadKeys& pads;
    const InputReader* keyboard;
};

} // namespace input
