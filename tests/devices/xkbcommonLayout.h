#pragma once
// Real keyboard layouts without a display: xkbcommon compiles them from the
// same xkb data the X server uses, and the key numbers are the server's.
#include "platform/devices/keyTable.h"

#include <xkbcommon/xkbcommon.h>

#include <string>

class XkbcommonLayout : public input::LayoutSymbols {
public:
    // layouts as setxkbmap takes them: "fr,us" is two groups.
    explicit XkbcommonLayout(const std::string& layouts) : context(xkb_context_new(XKB_CONTEXT_NO_FLAGS))
    {
        const xkb_rule_names names{"evdev", "pc105", layouts.c_str(), "", ""};
        keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    }
    ~XkbcommonLayout() override
    {
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }
    XkbcommonLayout(const XkbcommonLayout&) = delete;
    XkbcommonLayout& operator=(const XkbcommonLayout&) = delete;

    bool ok() const { return keymap != nullptr; }
    int groupCount() const override { return int(xkb_keymap_num_layouts(keymap)); }
    int keyGroups(int key) const override { return int(xkb_keymap_num_layouts_for_key(keymap, xkb_keycode_t(key))); }
    unsigned long symbol(int key, int group, int level) const override
    {
        const xkb_keysym_t* symbols = nullptr;
        const int n = xkb_keymap_key_get_syms_by_level(keymap, xkb_keycode_t(key), xkb_layout_index_t(group),
                                                       xkb_level_index_t(level), &symbols);
        return n > 0 ? symbols[0] : 0;
    }

private:
    xkb_context* context;
    xkb_keymap* keymap = nullptr;
};
