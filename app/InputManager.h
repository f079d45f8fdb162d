#pragma once
// Owns the keyboard's event processor for the game window; the game manager
// has it read the window's events once per frame, before the screen's frame.
#include <OgreSingleton.h>

#include <memory>

#include "platform/devices/keyboard.h"

namespace plat {
class GameWindow;
}

class InputManager : public Ogre::Singleton<InputManager> {
public:
    explicit InputManager(plat::GameWindow& window);
    // For tests: reads the given keyboard instead of a window's.
    explicit InputManager(std::unique_ptr<input::KeyboardDevice> device);
    virtual ~InputManager();

    input::EventProcessor* eventProcessor = nullptr;
    input::InputReader* reader = nullptr;

    static InputManager& getSingleton();
    static InputManager* getSingletonPtr();
};
