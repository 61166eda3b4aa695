// SDL's keyboard, mouse and text events become window-message records with the Windows numbers
// and parameters the window procedure is written against: virtual-key codes, system keys while
// Alt is held, the character messages SDL gives no text for, IME composition start, change and
// end, and the mouse in the window's logical coordinates.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Window.h"

union SDL_Event;

namespace platform {

// The virtual-key code of an SDL key (its keycode and scancode as SDL reports them), 0 when the
// key has none. Shift, Ctrl and Alt of either side give the generic 16, 17 and 18; without Num
// Lock the keypad gives the navigation keys, as on Windows.
uint8_t VirtualKeyOf(int32_t keycode, int32_t scancode, bool numLock);
// An SDL keycode of a virtual key (the reverse of the table), 0 when none.
int32_t KeycodeOfVirtualKey(uint8_t virtualKey);

class InputTranslator {
public:
    // Positions are clamped into width x height (the letterbox bars of a scaled window lie
    // outside it).
    void SetLogicalSize(int width, int height);
    // Appends the records that one SDL event makes (none for events it does not translate).
    // Mouse events must already be in logical coordinates, as SDL's renderer delivers them.
    void Translate(const SDL_Event& event, uint32_t time, std::vector<WindowMessage>& out);
    // While closed, typed and committed text still arrives as characters, but compositions are
    // dropped; closing ends a composition that is shown.
    void SetImeOpen(bool open, uint32_t time, std::vector<WindowMessage>& out);
    bool IsImeOpen() const { return imeOpen_; }
    bool IsComposing() const { return composing_; }
    // The last pointer position, logical.
    int32_t PointerX() const { return pointerX_; }
    int32_t PointerY() const { return pointerY_; }

private:
    WindowMessage Make(uint32_t message, uintptr_t wParam, intptr_t lParam, uint32_t time) const;
    void Key(const SDL_Event& event, uint32_t time, std::vector<WindowMessage>& out);
    void Text(const char* utf8, uint32_t time, std::vector<WindowMessage>& out);
    void Editing(const char* utf8, int32_t start, uint32_t time, std::vector<WindowMessage>& out);
    void SetPointer(int32_t x, int32_t y);
    uintptr_t MouseKeyFlags(uint32_t buttons) const;

    int width_ = 800;
    int height_ = 600;
    int32_t pointerX_ = 0;
    int32_t pointerY_ = 0;
    // Modifier state of the last key event: decides which text is a system character.
    uint16_t keyMods_ = 0;
    uint32_t buttons_ = 0;
    bool imeOpen_ = true;
    bool composing_ = false;
};

}  // namespace platform
