#pragma once
// Game controllers through SDL's game-controller layer, which gives every
// pad it has a mapping for one layout: SDL's own mappings, those in the
// SDL_GAMECONTROLLERCONFIG environment variable (SDL reads it itself, and
// they win over the file's), and those in a gamecontrollerdb.txt in the
// player's settings folder. Every controller counts, however many there
// are; one plugged in while the game runs is opened when SDL reports it,
// one pulled out is closed and its pull-out reported.
//
// Every press and release SDL reports is kept, in order, and handed on
// once a frame: a button let go and pressed again between two frames is a
// second press, and a quick tap is never lost. The frame then reads SDL's
// state, which SDL updates when events are pumped, for the stick and for
// anything no event told. The screens get key events through PadKeys.
#include <string>
#include <vector>

#include "platform/devices/padKeys.h"

union SDL_Event;
struct _SDL_GameController;

namespace input {

// The left stick holds a direction beyond a quarter of its travel and lets
// it go below a fifth: a stick resting near the edge does not flicker.
constexpr int STICK_PRESS = 8192;
constexpr int STICK_LET_GO = 6554;
// Whether a stick direction is held, from whether it was and how far the
// stick leans that way (negative: the other way; full travel 32767).
bool stickHolds(bool wasHeld, int lean);

// The mappings file's name in the settings folder.
extern const char* const CONTROLLER_MAPPINGS_FILE;
// A larger mappings file is not read.
constexpr std::size_t CONTROLLER_MAPPINGS_MAX_BYTES = 8u << 20;

class GameControllers {
public:
    // Starts SDL's game-controller subsystem (beside whatever SDL subsystem
    // runs already), adds the settings folder's mappings when the file is
    // there, and opens every controller present. When SDL cannot start it
    // the game goes on without controllers.
    explicit GameControllers(const std::string& settingsFolder);
    // Closes the controllers and stops the subsystem; before SDL_Quit.
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    bool started() const { return running; }

    // Any SDL event (others are ignored): opens a controller plugged in,
    // closes one pulled out, and keeps a button's press or release for the
    // next update.
    void handleEvent(const SDL_Event& event);

    // Once a frame, after the frame's events: reads every controller and
    // passes the presses, releases and repeats to the listener, the
    // keyboard (when given) holding a key making it one held key.
    void update(int nowMs, KeyListener& to, const InputReader* keyboard = nullptr);

    // Which screen takes the buttons pressed from now on. A pull-out not
    // yet taken is forgotten when the screen changes: it concerns the
    // screen it happened on (a pad pulled out on the menu pauses no game).
    void setScreen(PadScreen screen);
    // Whether any controller holds a button that is this key now.
    bool isDown(int key) const { return keys.isDown(key); }
    const PadKeys& padKeys() const { return keys; }

    // Whether a controller was pulled out since the last call (or the last
    // change of screen).
    bool takePullOut();
    // How many controllers are open.
    int count() const { return int(pads.size()); }

private:
    struct Pad {
        _SDL_GameController* controller;
        int id; // SDL's instance id
        PadButtons buttons; // as the events so far leave them
        PadButtons stick;
    };
    // A press or release of a button, as SDL reported it.
    struct ButtonEvent {
        int id;
        PadButtons button;
        bool down;
    };
    // More in one frame are not kept: the frame's read of the state still
    // leaves the buttons as they are.
    static constexpr std::size_t FRAME_EVENTS_MAX = 64;

    // What every controller holds, as the events so far leave it.
    PadButtons heldByEvents() const;

    void open(int deviceIndex);
    void closeAt(std::size_t i);
    void pulledOut(int instanceId);

    bool running = false;
    bool pullOut = false;
    std::vector<Pad> pads;
    std::vector<ButtonEvent> events;
    // The held codes after each change of a frame, for PadKeys.
    std::vector<PadButtons> steps;
    PadKeys keys;
};

} // namespace input
