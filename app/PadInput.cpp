/*
 * Ties the game controllers to the frame. Each SDL event goes to the controllers. beforeEvents
 * lets an optional scripted controller feed events ahead of the pump. update then passes the
 * buttons to the game as keys. The free functions reach the one PadInput through its singleton
 * pointer and do nothing when none exists.
 */
#include "app/PadInput.h"

#include <cstdlib>

template <> PadInput* Ogre::Singleton<PadInput>::msSingleton = nullptr;

PadInput& PadInput::getSingleton() { return *msSingleton; }
PadInput* PadInput::getSingletonPtr() { return msSingleton; }

const char* const TEST_PAD_VARIABLE = "TESS_TEST_PAD";

PadInput::PadInput(const std::string& settingsFolder, input::KeyListener& game,
                   const input::InputReader* keyboard)
    : pads(settingsFolder), joined(game, pads.padKeys(), keyboard), game(game), keyboard(keyboard)
{
    // A hook for the window tests alone, which drive a virtual controller
    // inside the real program; a player never sets it.
    const char* path = std::getenv(TEST_PAD_VARIABLE);
    // A script is made only for a non-empty path and only once the controllers have started.
    if (path && *path && pads.started())
        script = std::make_unique<input::PadScript>(path);
}

PadInput::~PadInput() = default;

void PadInput::sdlEvent(const SDL_Event& event) { pads.handleEvent(event); }

void PadInput::beforeEvents()
{
    if (script)
        script->poll();
}

void PadInput::update(int nowMs) { pads.update(nowMs, game, keyboard); }

void setPadScreen(input::PadScreen screen)
{
    if (PadInput* pads = PadInput::getSingletonPtr())
        pads->controllers().setScreen(screen);
}

bool takePadPullOut()
{
    PadInput* pads = PadInput::getSingletonPtr();
    // False both with no PadInput and with no pull-out since the last call.
    return pads && pads->controllers().takePullOut();
}
