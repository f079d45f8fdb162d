#include "platform/devices/gameControllers.h"

#include <SDL.h>

#include "platform/regularFile.h"

namespace input {

const char* const CONTROLLER_MAPPINGS_FILE = "gamecontrollerdb.txt";

namespace {

struct ButtonCode {
    SDL_GameControllerButton button;
    int code;
};

// The guide button is the system's, the stick clicks and triggers unused.
constexpr ButtonCode BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_A, PAD_A},
    {SDL_CONTROLLER_BUTTON_B, PAD_B},
    {SDL_CONTROLLER_BUTTON_X, PAD_X},
    {SDL_CONTROLLER_BUTTON_Y, PAD_Y},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
    {SDL_CONTROLLER_BUTTON_START, PAD_START},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_RIGHT},
};

PadButtons codeOf(int button)
{
    for (const ButtonCode& b : BUTTONS)
        if (b.button == button)
            return padBit(b.code);
    return 0;
}

// One stick direction, set or cleared in `held` by the hysteresis.
void stickDirection(PadButtons& held, int code, int lean)
{
    if (stickHolds((held & padBit(code)) != 0, lean))
        held |= padBit(code);
    else
        held &= ~padBit(code);
}

} // namespace

bool stickHolds(bool wasHeld, int lean) { return lean >= (wasHeld ? STICK_LET_GO : STICK_PRESS); }

GameControllers::GameControllers(const std::string& settingsFolder)
{
    running = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!running)
        return;
    // Through the guarded reader: a pipe or a device under the file's name
    // would block or never end.
    std::string mappings;
    if (!settingsFolder.empty() &&
        plat::readWholeRegularFile(settingsFolder + "/" + CONTROLLER_MAPPINGS_FILE, CONTROLLER_MAPPINGS_MAX_BYTES,
                                   mappings) &&
        !mappings.empty())
        SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(mappings.data(), int(mappings.size())), 1);
    pads.reserve(8);
    events.reserve(FRAME_EVENTS_MAX);
    steps.reserve(FRAME_EVENTS_MAX + 2);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        open(i);
}

GameControllers::~GameControllers()
{
    if (!running)
        return;
    while (!pads.empty())
        closeAt(pads.size() - 1);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GameControllers::open(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex))
        return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (const Pad& p : pads)
        if (p.id == id)
            return; // the added event of a controller opened at the start
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex))
        pads.push_back({c, id, 0, 0});
}

void GameControllers::closeAt(std::size_t i)
{
    SDL_GameControllerClose(pads[i].controller);
    pads.erase(pads.begin() + std::ptrdiff_t(i));
}

void GameControllers::pulledOut(int instanceId)
{
    for (std::size_t i = 0; i < pads.size(); ++i)
        if (pads[i].id == instanceId) {
            closeAt(i);
            pullOut = true;
            return;
        }
}

void GameControllers::handleEvent(const SDL_Event& event)
{
    if (!running)
        return;
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        open(event.cdevice.which);
        break;
    // SDL reports a controller's removal both ways; the second finds it
    // closed already.
    case SDL_CONTROLLERDEVICEREMOVED:
        pulledOut(event.cdevice.which);
        break;
    case SDL_JOYDEVICEREMOVED:
        pulledOut(event.jdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (events.size() < FRAME_EVENTS_MAX && codeOf(event.cbutton.button))
            events.push_back({event.cbutton.which, codeOf(event.cbutton.button),
                              event.type == SDL_CONTROLLERBUTTONDOWN});
        break;
    default:
        break;
    }
}

PadButtons GameControllers::heldByEvents() const
{
    PadButtons held = 0;
    for (const Pad& p : pads)
        held |= p.buttons | p.stick;
    return held;
}

void GameControllers::update(int nowMs, KeyListener& to, const InputReader* keyboard)
{
    // The sticks first: a lean has no order among the buttons' events, and
    // taken as the frame's from its start it hands a direction over from
    // the D-pad without a release.
    for (std::size_t i = 0; i < pads.size();) {
        Pad& p = pads[i];
        // A removal whose event never came here.
        if (!SDL_GameControllerGetAttached(p.controller)) {
            closeAt(i);
            pullOut = true;
            continue;
        }
        const int x = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTX);
        const int y = SDL_GameControllerGetAxis(p.controller, SDL_CONTROLLER_AXIS_LEFTY);
        stickDirection(p.stick, PAD_LEFT, -x);
        stickDirection(p.stick, PAD_RIGHT, x);
        stickDirection(p.stick, PAD_UP, -y); // SDL's y grows downward
        stickDirection(p.stick, PAD_DOWN, y);
        ++i;
    }
    // Where the last frame left the buttons (a tap's release held back for
    // this frame shows here), then each change in the order it came.
    steps.clear();
    steps.push_back(heldByEvents());
    for (const ButtonEvent& e : events)
        for (Pad& p : pads)
            if (p.id == e.id) {
                p.buttons = e.down ? (p.buttons | e.button) : (p.buttons & ~e.button);
                steps.push_back(heldByEvents());
            }
    events.clear();
    // SDL's state has the last word: a controller opened with a button down
    // sent no press.
    for (Pad& p : pads) {
        p.buttons = 0;
        for (const ButtonCode& b : BUTTONS)
            if (SDL_GameControllerGetButton(p.controller, b.button))
                p.buttons |= padBit(b.code);
    }
    steps.push_back(heldByEvents());
    keys.update(steps.data(), int(steps.size()), nowMs, to, keyboard);
}

void GameControllers::setScreen(PadScreen screen)
{
    if (screen != keys.screen())
        pullOut = false;
    keys.setScreen(screen);
}

bool GameControllers::takePullOut()
{
    const bool was = pullOut;
    pullOut = false;
    return was;
}

} // namespace input
