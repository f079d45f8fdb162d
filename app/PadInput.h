#pragma once
// The game controllers as the game reads them. Their SDL events come from
// the window's one event pump; once a frame, after it, their buttons go to
// the game as the keys of the screen on top. The keyboard's keys pass
// through the join of the two on their way to the game, and the screens
// read held keys from the join, so that a key held on both is one key.
#include <OgreSingleton.h>

#include <memory>
#include <string>

#include "platform/devices/gameControllers.h"
#include "platform/devices/gameWindow.h"
#include "platform/devices/joinedKeys.h"
#include "platform/devices/padScript.h"

// The environment variable that names a file of lines working a virtual
// controller inside the game (see PadScript). Only the window tests set it.
extern const char* const TEST_PAD_VARIABLE;

class PadInput : public plat::SdlEventListener, public Ogre::Singleton<PadInput> {
public:
    // settingsFolder: where a gamecontrollerdb.txt is looked for; game: the
    // listener of every key, the buttons' and (through keys()) the
    // keyboard's; keyboard: the keyboard's held keys, null when there is no
    // keyboard.
    PadInput(const std::string& settingsFolder, input::KeyListener& game, const input::InputReader* keyboard);
    ~PadInput() override;

    void sdlEvent(const SDL_Event& event) override;
    // Before the frame's events are pumped.
    void beforeEvents();
    // After them: the controllers read and their keys passed on.
    void update(int nowMs);

    // The keyboard's listener, and the screens' reader of held keys.
    input::JoinedKeys& keys() { return joined; }
    input::GameControllers& controllers() { return pads; }

    static PadInput& getSingleton();
    static PadInput* getSingletonPtr();

private:
    input::GameControllers pads;
    input::JoinedKeys joined;
    input::KeyListener& game;
    const input::InputReader* keyboard;
    // Last, so gone first: its virtual controller needs SDL's joystick
    // layer, which the controllers keep up.
    std::unique_ptr<input::PadScript> script;
};

// What the screens tell the controllers. Without a PadInput (tests of
// screens that make none) these do nothing.
//
// Which screen reads the buttons from now on.
void setPadScreen(input::PadScreen screen);
// Whether a controller was pulled out since the last call, on this screen.
bool takePadPullOut();
