/*
 * Checks that opening a game window with DISPLAY unset throws a runtime_error whose message starts
 * with a fixed prefix, on each of three tries, then restores DISPLAY.
 */
#include "platform/devices/gameWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

TEST(GameWindow, WithoutADisplayOpeningFailsWithAReason)
{
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    std::string reason;
    for (int i = 0; i < 3; ++i) {
        try {
            plat::GameWindow window("Tessaline", 320, 240, false);
            // A window that opens clears the reason, so the check below fails rather than passing
            // on an earlier round's message.
            reason = "";
        } catch (const std::runtime_error& e) {
            reason = e.what();
        }
        // Searching back from position 0 matches only there, so this holds just when the reason
        // begins with the prefix.
        EXPECT_EQ(reason.rfind("cannot open the game window: ", 0), 0u) << reason;
    }
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
}

} // namespace
