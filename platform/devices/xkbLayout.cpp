/*
 * Reads the display's key types and symbols through XKB once, at construction, and answers every
 * lookup from that copy, which the destructor frees. Every lookup goes through known, so a null
 * display or a failed read gives no key groups and symbol 0.
 */
#include "platform/devices/xkbLayout.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace plat {

XkbLayout::XkbLayout(Display* display)
    : desc(display ? XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd) : nullptr)
{
}

XkbLayout::~XkbLayout()
{
    if (desc)
        XkbFreeKeyboard(desc, 0, True);
}

bool XkbLayout::known(int key) const
{
    return desc && desc->map && key >= desc->min_key_code && key <= desc->max_key_code;
}

int XkbLayout::groupCount() const
{
    int groups = 1;
    // Scans every key code 0 to 255; the count is at least 1 even when no key is known.
    for (int key = 0; key < 256; ++key)
        if (known(key) && XkbKeyNumGroups(desc, key) > groups)
            groups = XkbKeyNumGroups(desc, key);
    return groups;
}

int XkbLayout::keyGroups(int key) const { return known(key) ? XkbKeyNumGroups(desc, key) : 0; }

unsigned long XkbLayout::symbol(int key, int group, int level) const
{
    if (!known(key) || group < 0 || group >= XkbKeyNumGroups(desc, key) || level < 0
        || level >= XkbKeyGroupWidth(desc, key, group))
        return 0;
    return XkbKeySymEntry(desc, key, level, group);
}

} // namespace plat
