/*
 * Turns SDL events into window-message records appended to the caller's vector. Translate picks a
 * handler by event type, and the handlers depend on modifier, button and composition state left by
 * earlier events, so events must come in the order SDL delivered them. Characters have two
 * sources: Key makes the control characters, Text makes the rest and drops control units, so that
 * Return is not reported twice. Make stamps the stored pointer on every record, which is why the
 * mouse cases update it first.
 */
#include "platform/InputTranslate.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/Text.h"

namespace platform {

namespace {

constexpr uint8_t VK_BACK = 0x08;
constexpr uint8_t VK_TAB = 0x09;
constexpr uint8_t VK_RETURN = 0x0D;
constexpr uint8_t VK_SHIFT = 0x10;
constexpr uint8_t VK_CONTROL = 0x11;
constexpr uint8_t VK_MENU = 0x12;
constexpr uint8_t VK_ESCAPE = 0x1B;
constexpr uint8_t VK_F10 = 0x79;
// The codes of these three keys are consecutive, and Key subtracts VK_OEM_4 from them to reach the
// control characters 0x1B to 0x1D.
constexpr uint8_t VK_OEM_4 = 0xDB;  // [
constexpr uint8_t VK_OEM_5 = 0xDC;  // backslash
constexpr uint8_t VK_OEM_6 = 0xDD;  // ]

// Rows are searched from the top in both directions, so where several keycodes share a virtual key
// the first row decides what KeycodeOfVirtualKey returns: VK_RETURN gives SDLK_RETURN, not the
// keypad's Enter.
struct KeyEntry {
    int32_t keycode;
    uint8_t virtualKey;
};

// Keys whose code does not follow from a range; letters, digits, F1 to F24 and the keypad's
// digits are computed.
constexpr KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},    {SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, 0x0C},           {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},   {SDLK_RETURN2, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},      {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},     {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},         {SDLK_RALT, VK_MENU},
    {SDLK_MODE, VK_MENU},         {SDLK_PAUSE, 0x13},
    {SDLK_CAPSLOCK, 0x14},        {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, 0x20},           {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},        {SDLK_END, 0x23},
    {SDLK_HOME, 0x24},            {SDLK_LEFT, 0x25},
    {SDLK_UP, 0x26},              {SDLK_RIGHT, 0x27},
    {SDLK_DOWN, 0x28},            {SDLK_SELECT, 0x29},
    {SDLK_EXECUTE, 0x2B},         {SDLK_PRINTSCREEN, 0x2C},
    {SDLK_INSERT, 0x2D},          {SDLK_DELETE, 0x2E},
    {SDLK_HELP, 0x2F},            {SDLK_LGUI, 0x5B},
    {SDLK_RGUI, 0x5C},            {SDLK_APPLICATION, 0x5D},
    {SDLK_SLEEP, 0x5F},           {SDLK_KP_MULTIPLY, 0x6A},
    {SDLK_KP_PLUS, 0x6B},         {SDLK_KP_MINUS, 0x6D},
    {SDLK_KP_DIVIDE, 0x6F},       {SDLK_NUMLOCKCLEAR, 0x90},
    {SDLK_SCROLLLOCK, 0x91},      {SDLK_SEMICOLON, 0xBA},
    {SDLK_EQUALS, 0xBB},          {SDLK_PLUS, 0xBB},
    {SDLK_COMMA, 0xBC},           {SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, 0xBE},          {SDLK_SLASH, 0xBF},
    {SDLK_BACKQUOTE, 0xC0},       {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},   {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, 0xDE},           {SDLK_LESS, 0xE2},
    {SDLK_MUTE, 0xAD},            {SDLK_VOLUMEDOWN, 0xAE},
    {SDLK_VOLUMEUP, 0xAF},        {SDLK_AUDIONEXT, 0xB0},
    {SDLK_AUDIOPREV, 0xB1},       {SDLK_AUDIOSTOP, 0xB2},
    {SDLK_AUDIOPLAY, 0xB3},
};

// The keypad without Num Lock: 0 to 9, then the decimal point.
constexpr uint8_t kKeypadNavigation[11] = {0x2D, 0x23, 0x28, 0x22, 0x25, 0x0C,
                                           0x27, 0x24, 0x26, 0x21, 0x2E};

// Keys that SDL names by scancode only (the Korean and Japanese keyboards' own keys).
struct ScanEntry {
    int32_t scancode;
    uint8_t virtualKey;
};
constexpr ScanEntry kScanKeys[] = {
    {SDL_SCANCODE_LANG1, 0x15},          // Hangul / Kana
    {SDL_SCANCODE_LANG2, 0x19},          // Hanja / Kanji
    {SDL_SCANCODE_INTERNATIONAL2, 0x15}, // Katakana/Hiragana
    {SDL_SCANCODE_INTERNATIONAL4, 0x1C}, // Henkan (convert)
    {SDL_SCANCODE_INTERNATIONAL5, 0x1D}, // Muhenkan (no convert)
};

// Gives the key's index in kKeypadNavigation, or -1 for other keys. SDL numbers the keypad 1 to 9
// and then 0, so zero needs its own test.
int KeypadIndex(int32_t keycode) {
    if (keycode == SDLK_KP_0) return 0;
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) return keycode - SDLK_KP_1 + 1;
    if (keycode == SDLK_KP_PERIOD || keycode == SDLK_KP_DECIMAL) return 10;
    return -1;
}

// Last resort of VirtualKeyOf, by position instead of by character: the top-row key that gives '&'
// on a French layout has no table row, but its scancode is SDL_SCANCODE_1, so it becomes '1'.
uint8_t FromScancode(int32_t scancode) {
    // Layouts whose letters are not Latin still have the Latin keys' positions.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<uint8_t>('A' + scancode - SDL_SCANCODE_A);
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return static_cast<uint8_t>('1' + scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) return '0';
    for (const ScanEntry& entry : kScanKeys) {
        if (entry.scancode == scancode) return entry.virtualKey;
    }
    return 0;
}

// Counts the UTF-16 units of the first codePoints characters of a UTF-8 text.
int32_t Utf16UnitsOf(const std::string& utf8, int32_t codePoints) {
    int32_t units = 0;
    int32_t seen = 0;
    for (size_t i = 0; i < utf8.size() && seen < codePoints; ++seen) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone tells the length, so the text must be valid UTF-8. A four-byte
        // character lies above U+FFFF and takes a surrogate pair: an 'a' followed by an emoji is
        // two characters but 1 + 2 = 3 units.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

// Low 16 bits x, high 16 bits y, as mouse messages carry a position: (300, 200) becomes
// 0x00C8012C. The masks keep a negative x from spilling into y's half.
intptr_t PackPoint(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

bool IsControlUnit(char16_t unit) { return unit < 0x20 || unit == 0x7F; }

}  // namespace

uint8_t VirtualKeyOf(int32_t keycode, int32_t scancode, bool numLock) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<uint8_t>('A' + keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return static_cast<uint8_t>(keycode);
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return static_cast<uint8_t>(0x70 + keycode - SDLK_F1);
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return static_cast<uint8_t>(0x7C + keycode - SDLK_F13);
    const int keypad = KeypadIndex(keycode);
    if (keypad >= 0) {
        if (!numLock) return kKeypadNavigation[keypad];
        // With Num Lock the digits run from 0x60, so keypad 5 is 0x65; without it the same key
        // gives 0x0C from the navigation table.
        return static_cast<uint8_t>(keypad == 10 ? 0x6E : 0x60 + keypad);
    }
    for (const KeyEntry& entry : kKeys) {
        if (entry.keycode == keycode) return entry.virtualKey;
    }
    return FromScancode(scancode);
}

// Codes that come only from kScanKeys, such as 0x15, return 0, and navigation codes return the
// dedicated key, not the keypad's: 0x25 gives SDLK_LEFT.
int32_t KeycodeOfVirtualKey(uint8_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return SDLK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return virtualKey;
    if (virtualKey >= 0x70 && virtualKey <= 0x7B) return SDLK_F1 + (virtualKey - 0x70);
    if (virtualKey >= 0x7C && virtualKey <= 0x87) return SDLK_F13 + (virtualKey - 0x7C);
    if (virtualKey >= 0x60 && virtualKey <= 0x69) return virtualKey == 0x60 ? SDLK_KP_0 : SDLK_KP_1 + (virtualKey - 0x61);
    if (virtualKey == 0x6E) return SDLK_KP_PERIOD;
    for (const KeyEntry& entry : kKeys) {
        if (entry.virtualKey == virtualKey) return entry.keycode;
    }
    return 0;
}

void InputTranslator::SetLogicalSize(int width, int height) {
    // At least 1 each way, so that SetPointer's upper bound never falls below 0, which std::clamp
    // does not allow.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

WindowMessage InputTranslator::Make(uint32_t message, uintptr_t wParam, intptr_t lParam, uint32_t time) const {
    WindowMessage record;
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    record.time = time;
    record.pointX = pointerX_;
    record.pointY = pointerY_;
    return record;
}

void InputTranslator::SetPointer(int32_t x, int32_t y) {
    pointerX_ = std::clamp(x, 0, width_ - 1);
    pointerY_ = std::clamp(y, 0, height_ - 1);
}

// Shift and Ctrl come from the last key event, since SDL's mouse events carry no modifiers;
// buttons beyond left, right and middle have no flag here.
uintptr_t InputTranslator::MouseKeyFlags(uint32_t buttons) const {
    uintptr_t flags = 0;
    if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    if (keyMods_ & KMOD_SHIFT) flags |= MK_SHIFT;
    if (keyMods_ & KMOD_CTRL) flags |= MK_CONTROL;
    return flags;
}

void InputTranslator::Translate(const SDL_Event& event, uint32_t time, std::vector<WindowMessage>& out) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Key(event, time, out);
        break;
    case SDL_TEXTINPUT:
        Text(event.text.text, time, out);
        break;
    case SDL_TEXTEDITING:
        Editing(event.edit.text, event.edit.start, time, out);
        break;
    case SDL_TEXTEDITING_EXT:
        // The long text of the extended event is ours to free.
        Editing(event.editExt.text ? event.editExt.text : "", event.editExt.start, time, out);
        SDL_free(event.editExt.text);
        break;
    case SDL_KEYMAPCHANGED:
        out.push_back(Make(WM_INPUTLANGCHANGE, 0, 0, time));
        break;
    case SDL_MOUSEMOTION:
        // SDL also reports touches as mouse events under this id; the motion, button and wheel
        // cases skip them before changing any state.
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        SetPointer(event.motion.x, event.motion.y);
        buttons_ = event.motion.state;
        out.push_back(Make(WM_MOUSEMOVE, MouseKeyFlags(buttons_), PackPoint(pointerX_, pointerY_), time));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        uint32_t first;  // the button's down message; up and double click follow it
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            first = WM_LBUTTONDOWN;
            break;
        case SDL_BUTTON_RIGHT:
            first = WM_RBUTTONDOWN;
            break;
        case SDL_BUTTON_MIDDLE:
            first = WM_MBUTTONDOWN;
            break;
        default:
            return;
        }
        SetPointer(event.button.x, event.button.y);
        const uint32_t mask = SDL_BUTTON(event.button.button);
        // Updated before the flags are built, so a press includes its own button and a release
        // does not.
        buttons_ = down ? buttons_ | mask : buttons_ & ~mask;
        // Windows counts clicks in pairs: the second of two quick clicks is the double click,
        // a third starts a new pair.
        uint32_t message = first + 1;
        // For the left button 0x201 is down, 0x202 up and 0x203 double click; with clicks of 1, 2,
        // 3 and 4 the presses alternate between down and double click.
        if (down) message = event.button.clicks >= 2 && event.button.clicks % 2 == 0 ? first + 2 : first;
        out.push_back(Make(message, MouseKeyFlags(buttons_), PackPoint(pointerX_, pointerY_), time));
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
        float steps = event.wheel.preciseY;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        // One notch is 120, the Windows wheel unit, and half a notch from a smooth wheel is 60.
        // The clamp keeps the amount within the signed 16 bits it gets in wParam, where -120 is
        // stored as 0xFF88.
        const long delta = std::lround(std::clamp(steps * 120.0f, -32768.0f, 32767.0f));
        if (delta == 0) break;
        const uintptr_t wParam = (static_cast<uintptr_t>(delta & 0xFFFF) << 16) | MouseKeyFlags(buttons_);
        out.push_back(Make(WM_MOUSEWHEEL, wParam, PackPoint(pointerX_, pointerY_), time));
        break;
    }
    default:
        break;
    }
}

void InputTranslator::Key(const SDL_Event& event, uint32_t time, std::vector<WindowMessage>& out) {
    const SDL_Keysym& keysym = event.key.keysym;
    // Stored before the early return, so that even a key without a virtual key updates the state
    // that Text and MouseKeyFlags read.
    keyMods_ = keysym.mod;
    const uint8_t vk = VirtualKeyOf(keysym.sym, keysym.scancode, (keysym.mod & KMOD_NUM) != 0);
    if (vk == 0) return;
    const bool down = event.type == SDL_KEYDOWN;
    const bool alt = (keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
    // Keys held with Alt (and F10) are system keys; Ctrl+Alt is AltGr and types normally. The
    // Alt key's own release is one too, though Alt is no longer in the state by then.
    const bool system = (alt && !ctrl) || vk == VK_F10 || (!down && vk == VK_MENU && !ctrl);
    // This bit tells apart keys that share a virtual key: the arrows and Delete against the keypad
    // without Num Lock, and right Ctrl against left.
    const bool extended = keysym.sym == SDLK_KP_ENTER || keysym.sym == SDLK_RCTRL || keysym.sym == SDLK_RALT ||
                          (vk >= 0x21 && vk <= 0x2E && KeypadIndex(keysym.sym) < 0);
    const bool wasDown = down ? event.key.repeat != 0 : true;
    // Repeat count 1 in the low word, scancode in bits 16 to 23, then the flags: 24 extended, 29
    // Alt, 30 previously down, 31 released. Releasing a key thus sets both 30 and 31.
    uint32_t lParam = 1u | (static_cast<uint32_t>(keysym.scancode & 0xFF) << 16);
    if (extended) lParam |= 1u << 24;
    if (alt) lParam |= 1u << 29;
    if (wasDown) lParam |= 1u << 30;
    if (!down) lParam |= 1u << 31;
    const uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Going through int32_t sign-extends bit 31, so a release gives a negative lParam where
    // intptr_t has 64 bits too.
    out.push_back(Make(message, vk, static_cast<intptr_t>(static_cast<int32_t>(lParam)), time));
    // A character follows its key-down record, never a key-up. With Alt held there is none, which
    // also keeps AltGr+Q from giving Ctrl+Q's 0x11 beside the text that SDL sends for it.
    if (!down || alt) return;

    // The characters that come from keys rather than from text input.
    char16_t unit = 0;
    switch (vk) {
    case VK_RETURN:
        unit = ctrl ? 0x0A : 0x0D;
        break;
    case VK_BACK:
        unit = ctrl ? 0x7F : 0x08;
        break;
    case VK_TAB:
        if (!ctrl) unit = 0x09;
        break;
    case VK_ESCAPE:
        unit = 0x1B;
        break;
    case VK_OEM_4:
    case VK_OEM_5:
    case VK_OEM_6:
        if (ctrl) unit = static_cast<char16_t>(0x1B + (vk - VK_OEM_4));
        break;
    default:
        // Ctrl+A is 1, Ctrl+C is 3, Ctrl+Z is 26.
        if (ctrl && vk >= 'A' && vk <= 'Z') unit = static_cast<char16_t>(vk - 'A' + 1);
        break;
    }
    if (unit != 0) out.push_back(Make(WM_CHAR, unit, static_cast<intptr_t>(static_cast<int32_t>(lParam)), time));
}

void InputTranslator::Text(const char* utf8, uint32_t time, std::vector<WindowMessage>& out) {
    const std::u16string text = FromUtf8(utf8);
    if (composing_) {
        // Committed text of the composition: its result string, and the composition is over.
        composing_ = false;
        WindowMessage result = Make(WM_IME_COMPOSITION, 0, GCS_RESULTSTR, time);
        result.result = text;
        out.push_back(std::move(result));
        out.push_back(Make(WM_IME_ENDCOMPOSITION, 0, 0, time));
        return;
    }
    // Text typed with Alt would be system characters on Windows, which nobody here reads.
    if ((keyMods_ & KMOD_ALT) && !(keyMods_ & KMOD_CTRL)) return;
    for (char16_t unit : text) {
        // The key translation has made the control characters already.
        if (IsControlUnit(unit)) continue;
        out.push_back(Make(WM_CHAR, unit, 1, time));
    }
}

void InputTranslator::Editing(const char* utf8, int32_t start, uint32_t time, std::vector<WindowMessage>& out) {
    // While the IME is closed edits are ignored, so composing_ stays false and committed text
    // takes Text's WM_CHAR path.
    if (!imeOpen_) return;
    const std::string bytes(utf8);
    // An empty edit ends the composition; if Text or SetImeOpen has ended it already, composing_
    // is false and no second end record is made.
    if (bytes.empty()) {
        if (composing_) {
            composing_ = false;
            out.push_back(Make(WM_IME_ENDCOMPOSITION, 0, 0, time));
        }
        return;
    }
    if (!composing_) {
        composing_ = true;
        out.push_back(Make(WM_IME_STARTCOMPOSITION, 0, 0, time));
    }
    WindowMessage change = Make(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS, time);
    change.composition = FromUtf8(bytes);
    // SDL gives the cursor in characters, while the record holds UTF-16 units; a negative start
    // counts as 0.
    change.cursor = Utf16UnitsOf(bytes, std::max(start, 0));
    out.push_back(std::move(change));
}

void InputTranslator::SetImeOpen(bool open, uint32_t time, std::vector<WindowMessage>& out) {
    imeOpen_ = open;
    if (!open && composing_) {
        composing_ = false;
        out.push_back(Make(WM_IME_ENDCOMPOSITION, 0, 0, time));
    }
}

}  // namespace platform
