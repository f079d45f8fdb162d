#pragma once
// A virtual game controller worked from outside the game, for the window
// tests: SDL's own virtual controller, so the game reads it as any pad, and
// plugging it in and pulling it out are the real events. The test appends
// lines to a file; each poll applies the complete lines added since the
// last one:
//   plug                  plugs the controller in (pulled out at first)
//   unplug                pulls it out
//   hold BUTTON           BUTTON by SDL's name: a, b, x, y, back, start,
//   letgo BUTTON            leftshoulder, rightshoulder, dpup, dpdown, ...
//   lean AXIS VALUE       AXIS by SDL's name (leftx, lefty, ...), VALUE in
//                           -32768..32767
// Other lines are passed over. SDL takes the state when events are next
// pumped, so a "hold" and its "letgo" read in one poll are no press.
// Needs SDL's joystick layer running (GameControllers starts it).
#include <array>
#include <cstddef>
#include <string>

struct _SDL_Joystick;

namespace input {

// Closes a virtual controller opened from SDL's joystick list and pulls it
// out, so the game sees a real removal; null after, and nothing when null.
void unplugVirtualPad(_SDL_Joystick*& joystick);

class PadScript {
public:
    // The file must be a regular file; when it cannot be opened the script
    // does nothing.
    explicit PadScript(const std::string& path);
    ~PadScript();
    PadScript(const PadScript&) = delete;
    PadScript& operator=(const PadScript&) = delete;

    bool isOpen() const { return fd >= 0; }
    // Once a frame, before the frame's events are pumped.
    void poll();
    // How many lines were applied so far.
    int applied() const { return appliedLines; }

private:
    void apply(const char* line);
    void unplug();

    int fd = -1;
    _SDL_Joystick* joystick = nullptr;
    std::array<char, 256> line{};
    std::size_t length = 0;
    bool overlong = false;
    int appliedLines = 0;
};

} // namespace input
