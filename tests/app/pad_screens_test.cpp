// A controller's buttons on the menu, as the menu's own key logic takes
// them: choosing and moving work, and nothing but Escape and "Exit" quits.
#include "app/MenuLogic.h"

#include "platform/devices/keyboard.h"
#include "platform/devices/padCodes.h"

#include <gtest/gtest.h>

TEST(PadOnTheMenuTest, NoButtonQuitsAndAChoosesUpAndDownMove)
{
    using namespace input;
    for (int code = PAD_FIRST; code < PAD_END; ++code) {
        int item = ITEM_CREDITS;
        const MenuCommand command = menuKey(padKeyFor(PadScreen::Menu, code).key, item);
        EXPECT_NE(command, MenuCommand::QUIT) << "pad code " << code;
        switch (code) {
        case PAD_A:
        case PAD_START:
            EXPECT_EQ(command, MenuCommand::CHOOSE);
            break;
        case PAD_UP:
            EXPECT_EQ(item, ITEM_HELP);
            break;
        case PAD_DOWN:
            EXPECT_EQ(item, ITEM_EXIT);
            break;
        case PAD_Y:
            EXPECT_EQ(command, MenuCommand::CYCLE_COLOURS);
            break;
        default:
            EXPECT_EQ(command, MenuCommand::NONE) << "pad code " << code;
        }
    }
    // Escape itself still quits.
    int item = ITEM_PLAY;
    EXPECT_EQ(menuKey(KC_ESCAPE, item), MenuCommand::QUIT);
}
