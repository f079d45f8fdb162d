// Prints the GUID of SDL's virtual game controller as mappings name it, for
// a window test that writes a mapping of the controller the game's test
// hook plugs in.
#include "tests/devices/virtual_pad.h"

#include <cstdio>

int main()
{
    padtest::JoystickLayer layer;
    if (!layer.up)
        return 1;
    padtest::VirtualPad pad;
    if (!pad.plugged())
        return 1;
    std::printf("%s\n", pad.guid().c_str());
    return 0;
}
