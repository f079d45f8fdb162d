#pragma once
// One line of overlay text in the font "MyFont", with a dark shadow one
// frame pixel below and to its right so that it reads over scenery of its
// own colour. All items share one full-window panel for the texts and one
// beneath it for the shadows, on one overlay, which exist while any item
// does. Positions and sizes are pixels of the 800 x 600 frame (TextFrame):
// every item stands where the frame fitted to the window puts it.
#include <map>
#include <string>

#include "app/TextFrame.h"

namespace Ogre {
class OverlayManager;
class OverlayElement;
class OverlayContainer;
class Overlay;
class ColourValue;
} // namespace Ogre

class TextItem {
public:
    TextItem();
    ~TextItem();
    TextItem(const TextItem&) = delete;
    TextItem& operator=(const TextItem&) = delete;

    void setText(std::string text);
    // The text cut after its last character that still ends within width
    // frame pixels of its start, as the font lays it out: a name from a
    // table anyone in its group may write stays in its column.
    void setTextWithin(std::string text, float width);
    void show();
    void hide();
    // The text's top left corner, in pixels of the 800 x 600 frame.
    void setPosition(float x, float y);
    void setColour(const Ogre::ColourValue& colour);
    // From now on the position names the text's top right corner, so that
    // the text grows to the left.
    void alignRight();

    bool isShown() const { return shown; }
    const std::string& elementName() const { return name; }
    const std::string& shadowName() const { return shadow; }

    // Items alive right now.
    static int liveCount();

    // Places every item, and every item made from now on, for a window of
    // this size. Cheap while the size stays the same: call it every frame,
    // and a resize moves the texts in the frame that shows it.
    static void fitWindow(unsigned width, unsigned height);

    // The text's character height, in frame pixels.
    static constexpr float CHAR_HEIGHT = 26;
    // How far the shadow stands below and to the right, in frame pixels.
    static constexpr float SHADOW_OFFSET = 1;

private:
    // Puts the text and its shadow where the current frame has them.
    void place();
    // Removes the shared panels and overlay, whichever exist.
    void destroyShared();
    Ogre::OverlayElement* createArea(const std::string& areaName);

    Ogre::OverlayManager* overlayManager;
    Ogre::OverlayElement* textArea;
    Ogre::OverlayElement* shadowArea;
    bool shown = false;
    float frameLeft = 0;
    float frameTop = 0;
    int number;
    std::string name;
    std::string shadow;
};
