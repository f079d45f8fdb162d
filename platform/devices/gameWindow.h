#pragma once
// The game's window, made through SDL (the engine renders into it), and the
// one place that reads SDL's events: once a frame, the keyboard's go to the
// key reader, the close button and size changes are kept for the game
// manager, and every other event (game controllers, joysticks, ...) goes to
// the event listeners.
//
// The keys come from the X events SDL hands over with each of its own: an X
// key event carries the layout group in use, which SDL's key symbols do not
// follow.
#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Surface;

namespace input {
class InputReader;
class KeyTarget;
} // namespace input

namespace plat {

// Takes the events of the window's pump that are not the keyboard's, the
// text's or the window's own: SDL_CONTROLLER*, SDL_JOYDEVICE* and the rest.
// Called from inside the pump, in the order the events came.
class SdlEventListener {
public:
    virtual ~SdlEventListener() = default;
    virtual void sdlEvent(const SDL_Event& event) = 0;
};

class GameWindow {
public:
    // Opens SDL's video and a window of the size (the whole screen in that
    // video mode when fullScreen), titled and classed for the desktop.
    // Throws std::runtime_error with SDL's reason when it cannot.
    GameWindow(const char* title, int width, int height, bool fullScreen);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // The X window, for the engine to render into (parentWindowHandle).
    unsigned long nativeHandle() const;

    // Reads every event that came since the last call: the keys change the
    // reader's held keys and, when target is given, reach its listeners.
    void pumpEvents(input::KeyTarget* target);
    input::InputReader* keys();
    // The keys held now type no character until let go and pressed again.
    void holdBackHeldKeys();

    // Whether the window's close button was pressed (or the program was
    // asked to quit) at any time so far.
    bool closeRequested() const;
    // A round trip to the display: a lost connection trips the process's
    // X I/O error handler now rather than at some later call.
    void sync();
    // Whether the window's size changed since the last call, and to what.
    bool takeResize(int& width, int& height);

    void addEventListener(SdlEventListener* listener);
    void removeEventListener(SdlEventListener* listener);

    // Hands the drawing commands given so far to the renderer without
    // waiting for them, so that a renderer that draws on threads of its own
    // (Mesa's software one) draws while the frame waits for its slot, and
    // showing the frame is only the copy.
    void flushDrawing();

    // The window's icon; the surface stays the caller's.
    void setIcon(SDL_Surface* icon);
    // The same from a BMP file; false (the icon left as it was) when it
    // cannot be read.
    bool setIcon(const std::string& bmpPath);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace plat
