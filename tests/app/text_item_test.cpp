/*
 * Checks that a TextItem whose construction throws part-way leaves nothing behind. The fixture
 * starts a headless engine with its overlay system, where the font is absent. The test then tries
 * the construction three times, and after each try the live count must be 0. Neither panel nor
 * text area may be left under its name, and there must be no overlay. Repeating the try shows that
 * a failed attempt leaves nothing that changes the next one.
 */
#include "app/TextItem.h"
#include "tests/model/test_log.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>
#include <Overlay/OgreOverlayManager.h>
#include <Overlay/OgreOverlaySystem.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A headless engine with its overlay system. The font "MyFont" does not
// exist here, so every text item fails half-way through its construction.
class TextItemFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        testLogManager();
        root = std::make_unique<Ogre::Root>("", "", "");
        buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        overlays = std::make_unique<Ogre::OverlaySystem>();
    }
    void TearDown() override
    {
        // The overlay system is destroyed first, then the root and last the buffer manager.
        overlays.reset();
        root.reset();
        buffers.reset();
    }
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    std::unique_ptr<Ogre::OverlaySystem> overlays;
};

TEST_F(TextItemFailure, AFailedItemTakesNoNumberAndLeavesNoPanel)
{
    auto& manager = Ogre::OverlayManager::getSingleton();
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_ANY_THROW(TextItem item);
        EXPECT_EQ(TextItem::liveCount(), 0);
        for (const char* name : {"PanelName", "ShadowPanelName", "TextAreaName1", "TextShadowName1"})
            EXPECT_FALSE(manager.hasOverlayElement(name)) << name;
        EXPECT_EQ(manager.getByName("OverlayName"), nullptr);
    }
}

} // namespace
