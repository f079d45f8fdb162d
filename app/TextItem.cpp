#include "app/TextItem.h"

#include <Ogre.h>
#include <Overlay/OgreOverlay.h>
#include <Overlay/OgreOverlayContainer.h>
#include <Overlay/OgreOverlayManager.h>
#include <Overlay/OgreTextAreaOverlayElement.h>

#include <algorithm>
#include <cmath>

namespace {

const char* const PANEL_NAME = "PanelName";
const char* const SHADOW_PANEL_NAME = "ShadowPanelName";
const char* const OVERLAY_NAME = "OverlayName";
const float AREA_WIDTH = 300;
const float AREA_HEIGHT = 120;
const Ogre::ColourValue SHADOW_COLOUR(0, 0, 0, 1);

// The live items by number. A new item takes the lowest free number: while
// items go in the reverse order of their making that is the live count, and
// an item deleted out of order can never leave a clash behind.
std::map<int, TextItem*>& liveItems()
{
    static std::map<int, TextItem*> items;
    return items;
}

TextFrame& currentFrame()
{
    static TextFrame frame;
    return frame;
}

int lowestFreeNumber()
{
    int n = 1;
    for (const auto& used : liveItems()) {
        if (used.first != n)
            break;
        ++n;
    }
    return n;
}

Ogre::TextAreaOverlayElement* asText(Ogre::OverlayElement* e) { return static_cast<Ogre::TextAreaOverlayElement*>(e); }

Ogre::OverlayContainer* container(Ogre::OverlayManager& manager, const char* panelName)
{
    return static_cast<Ogre::OverlayContainer*>(manager.getOverlayElement(panelName));
}

} // namespace

int TextItem::liveCount() { return static_cast<int>(liveItems().size()); }

void TextItem::fitWindow(unsigned width, unsigned height)
{
    const TextFrame fitted = TextFrame::fitting(width, height);
    if (fitted == currentFrame())
        return;
    currentFrame() = fitted;
    for (const auto& item : liveItems())
        item.second->place();
}

TextItem::TextItem()
{
    overlayManager = Ogre::OverlayManager::getSingletonPtr();
    const bool first = liveItems().empty();
    if (first) {
        try {
            // The shadows' panel goes on the overlay first: everything on it
            // is drawn beneath every text.
            Ogre::Overlay* newOverlay = overlayManager->create(OVERLAY_NAME);
            for (const char* panelName : {SHADOW_PANEL_NAME, PANEL_NAME}) {
                auto* newPanel = overlayManager->createOverlayElement("Panel", panelName);
                newPanel->setMetricsMode(Ogre::GMM_PIXELS);
                newPanel->setPosition(0, 0);
                newPanel->setDimensions(1024, 960);
                newOverlay->add2D(static_cast<Ogre::OverlayContainer*>(newPanel));
            }
            newOverlay->show();
        } catch (...) {
            destroyShared();
            throw;
        }
    }
    number = lowestFreeNumber();
    name = "TextAreaName" + Ogre::StringConverter::toString(number);
    shadow = "TextShadowName" + Ogre::StringConverter::toString(number);

    // An item that fails half-way takes no number and leaves nothing behind,
    // or later items would clash with its names and the panels would outlive
    // the last item.
    textArea = shadowArea = nullptr;
    try {
        shadowArea = createArea(shadow);
        asText(shadowArea)->setColour(SHADOW_COLOUR);
        textArea = createArea(name);
        container(*overlayManager, SHADOW_PANEL_NAME)->addChild(shadowArea);
        container(*overlayManager, PANEL_NAME)->addChild(textArea);
    } catch (...) {
        if (textArea)
            overlayManager->destroyOverlayElement(textArea);
        if (shadowArea)
            overlayManager->destroyOverlayElement(shadowArea);
        if (first)
            destroyShared();
        throw;
    }
    liveItems()[number] = this;
    place();
    textArea->hide();
    shadowArea->hide();
    shown = false;
}

Ogre::OverlayElement* TextItem::createArea(const std::string& areaName)
{
    Ogre::OverlayElement* area = overlayManager->createOverlayElement("TextArea", areaName);
    try {
        asText(area)->setFontName("MyFont");
        area->setMetricsMode(Ogre::GMM_PIXELS);
    } catch (...) {
        overlayManager->destroyOverlayElement(area);
        throw;
    }
    return area;
}

void TextItem::destroyShared()
{
    // Each panel leaves the overlay before it goes, so the overlay never
    // holds a panel that no longer exists.
    Ogre::Overlay* overlay = overlayManager->getByName(OVERLAY_NAME);
    for (const char* panelName : {PANEL_NAME, SHADOW_PANEL_NAME}) {
        if (!overlayManager->hasOverlayElement(panelName))
            continue;
        if (overlay)
            overlay->remove2D(container(*overlayManager, panelName));
        overlayManager->destroyOverlayElement(panelName);
    }
    if (overlay)
        overlayManager->destroy(overlay);
}

TextItem::~TextItem()
{
    // Each item removes its own text areas, whatever the order of deletion.
    overlayManager->destroyOverlayElement(textArea);
    overlayManager->destroyOverlayElement(shadowArea);
    liveItems().erase(number);
    if (liveItems().empty())
        destroyShared();
}

void TextItem::place()
{
    const TextFrame& f = currentFrame();
    const float offsets[2] = {0, SHADOW_OFFSET};
    Ogre::OverlayElement* areas[2] = {textArea, shadowArea};
    for (int i = 0; i < 2; ++i) {
        areas[i]->setPosition(f.x(frameLeft + offsets[i]), f.y(frameTop + offsets[i]));
        areas[i]->setDimensions(f.length(AREA_WIDTH), f.length(AREA_HEIGHT));
        // The engine keeps a character height in whole pixels.
        asText(areas[i])->setCharHeight(std::floor(f.length(CHAR_HEIGHT) + 0.5f));
    }
}

void TextItem::setText(std::string text)
{
    shadowArea->setCaption(text);
    textArea->setCaption(text);
}

void TextItem::setTextWithin(std::string text, float width)
{
    const Ogre::FontPtr& font = asText(textArea)->getFont();
    if (font) {
        // The engine moves on by each glyph's aspect ratio times the
        // character height, a space by a '0''s. A character past ASCII
        // counts as a whole height: at least what the font gives one it
        // lacks.
        float used = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if ((c & 0xC0) == 0x80)
                continue;
            const float aspect = c >= 0x80 ? std::max(1.0f, float(font->getGlyphAspectRatio('W')))
                                           : float(font->getGlyphAspectRatio(c == ' ' ? '0' : c));
            used += aspect * CHAR_HEIGHT;
            if (used > width) {
                text.resize(i);
                break;
            }
        }
    }
    setText(std::move(text));
}

void TextItem::show()
{
    shadowArea->show();
    textArea->show();
    shown = true;
}

void TextItem::hide()
{
    shadowArea->hide();
    textArea->hide();
    shown = false;
}

void TextItem::setPosition(float x, float y)
{
    frameLeft = x;
    frameTop = y;
    place();
}

void TextItem::setColour(const Ogre::ColourValue& colour) { textArea->setColour(colour); }

void TextItem::alignRight()
{
    asText(textArea)->setAlignment(Ogre::TextAreaOverlayElement::Right);
    asText(shadowArea)->setAlignment(Ogre::TextAreaOverlayElement::Right);
}
