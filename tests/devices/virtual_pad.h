#pragma once
// SDL's virtual game controller, the way the tests plug one in, hold its
// buttons and lean its stick, and pull it out. SDL reads its state when
// events are pumped: a press and release between two pumps are one
// unchanged state, so a test holds a button across frames.
#include <SDL.h>

#include <string>

#include "platform/devices/gameControllers.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/padScript.h"

namespace padtest {

class VirtualPad {
public:
    VirtualPad()
    {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index >= 0)
            joystick = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool plugged() const { return joystick != nullptr; }

    // The buttons and axes by SDL's controller numbers: its built-in mapping
    // of a virtual controller takes raw button n for button n.
    void hold(int button, bool down = true) { SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0); }
    void letGo(int button) { hold(button, false); }
    void lean(int axis, int value) { SDL_JoystickSetVirtualAxis(joystick, axis, Sint16(value)); }

    void unplug() { input::unplugVirtualPad(joystick); }

    // The controller's GUID as mappings name it: without the check sum of
    // its name that SDL keeps in the GUID's bytes 2 and 3.
    std::string guid() const
    {
        char text[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), text, sizeof text);
        std::string guid = text;
        return guid.size() < 8 ? guid : guid.replace(4, 4, "0000");
    }

private:
    SDL_Joystick* joystick = nullptr;
};

// Keeps SDL's joystick layer up for a test, so that virtual controllers can
// be plugged in before and after a GameControllers starts and stops SDL's
// game-controller layer on top of it.
struct JoystickLayer {
    JoystickLayer() { up = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0; }
    ~JoystickLayer() { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }
    bool up;
};

// Hands SDL's pending events to the controllers, as the game's event pump
// does, without a frame.
inline void pumpEvents(input::GameControllers& pads)
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        pads.handleEvent(e);
}

// One frame: the events, then the controllers read.
inline void frame(input::GameControllers& pads, int nowMs, input::KeyListener& to,
                  const input::InputReader* keyboard = nullptr)
{
    pumpEvents(pads);
    pads.update(nowMs, to, keyboard);
}

} // namespace padtest
