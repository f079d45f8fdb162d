#pragma once
// The keyboard layout of an X display, read once through XKB: every group's
// symbols of every key, for the key table.
#include "platform/devices/keyTable.h"

typedef struct _XDisplay Display;
struct _XkbDesc;

namespace plat {

class XkbLayout : public input::LayoutSymbols {
public:
    // Reads the layout of the display's core keyboard; a layout of no keys
    // when the server gives none.
    explicit XkbLayout(Display* display);
    ~XkbLayout() override;
    XkbLayout(const XkbLayout&) = delete;
    XkbLayout& operator=(const XkbLayout&) = delete;

    int groupCount() const override;
    int keyGroups(int key) const override;
    unsigned long symbol(int key, int group, int level) const override;

private:
    bool known(int key) const;
    _XkbDesc* desc = nullptr;
};

} // namespace plat
