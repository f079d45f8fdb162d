/*
 * Drives SDL's virtual game controller from lines appended to a file. Each poll reads from where
 * the last one stopped to the file's present end, gathers bytes into line until a newline, and
 * hands each complete line that fit to apply. Apply parses the line and acts on the one joystick
 * it holds. A last line without its newline stays in line until a later poll completes it. The
 * destructor pulls the controller out before closing the file.
 */
#include "platform/devices/padScript.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/regularFile.h"

namespace input {

PadScript::PadScript(const std::string& path) : fd(plat::openRegularFile(path)) {}

PadScript::~PadScript()
{
    unplug();
    if (fd >= 0)
        close(fd);
}

void unplugVirtualPad(SDL_Joystick*& joystick)
{
    if (!joystick)
        return;
    // The id is read before the close, which ends the handle; the device is then found again by
    // that id in SDL's list, because detaching takes a list index.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            return;
        }
}

void PadScript::unplug() { unplugVirtualPad(joystick); }

void PadScript::poll()
{
    if (fd < 0)
        return;
    char chunk[512];
    ssize_t got;
    // A regular file never blocks: read to its present end.
    while ((got = read(fd, chunk, sizeof chunk)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            const char c = chunk[i];
            if (c != '\n') {
                // A line too long for any command is dropped whole.
                if (length + 1 < line.size())
                    line[length++] = c;
                else
                    overlong = true;
                continue;
            }
            line[length] = '\0';
            if (!overlong)
                apply(line.data());
            length = 0;
            overlong = false;
        }
    }
}

void PadScript::apply(const char* text)
{
    char command[16], name[32];
    int value = 0;
    const int fields = std::sscanf(text, "%15s %31s %d", command, name, &value);
    if (fields < 1)
        return;
    bool done = false;
    if (fields == 1 && std::strcmp(command, "plug") == 0) {
        // A second plug while one is in attaches nothing new, yet still counts as applied.
        if (!joystick) {
            const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                        SDL_CONTROLLER_BUTTON_MAX, 0);
            joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        }
        done = joystick != nullptr;
    } else if (fields == 1 && std::strcmp(command, "unplug") == 0) {
        // Counted only when there was a controller to pull out.
        done = joystick != nullptr;
        unplug();
    } else if (joystick && fields == 2 && (!std::strcmp(command, "hold") || !std::strcmp(command, "letgo"))) {
        // SDL's built-in mapping of its virtual controller takes raw button
        // n for controller button n.
        const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name);
        done = b != SDL_CONTROLLER_BUTTON_INVALID &&
               SDL_JoystickSetVirtualButton(joystick, b, command[0] == 'h' ? 1 : 0) == 0;
    } else if (joystick && fields == 3 && !std::strcmp(command, "lean") && value >= -32768 && value <= 32767) {
        const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name);
        done = a != SDL_CONTROLLER_AXIS_INVALID && SDL_JoystickSetVirtualAxis(joystick, a, Sint16(value)) == 0;
    }
    if (done)
        ++appliedLines;
}

} // namespace input
