/*
 * Feeds SDL events built by hand to the input translator and compares the window messages that
 * come out: their number, parameters, time and composition text. The key table is checked on its
 * own first, without a translator. The fixture keeps one translator for the length of a test, and
 * it remembers a held Alt, an open composition and whether the IME is on, so the order of the Feed
 * calls is part of what is tested. The last test sends events through a real window and SDL's
 * queue and takes them out as messages at the other end.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/InputTranslate.h"
#include "platform/Window.h"

namespace {

using platform::WindowMessage;

// Holds both names SDL has for a key, since the result can depend on either: the keycode follows
// the layout, the scancode the place on the keyboard.
struct KeyCase {
    SDL_Keycode keycode;
    SDL_Scancode scancode;
    bool numLock;
    uint8_t virtualKey;
};

TEST(VirtualKeys, TheBoundKeysHaveTheirWindowsCodes) {
    const KeyCase cases[] = {
        {SDLK_a, SDL_SCANCODE_A, true, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, true, 'Z'},
        {SDLK_0, SDL_SCANCODE_0, true, '0'},
        {SDLK_9, SDL_SCANCODE_9, true, '9'},
        {SDLK_F1, SDL_SCANCODE_F1, true, 0x70},
        {SDLK_F4, SDL_SCANCODE_F4, true, 0x73},
        {SDLK_F12, SDL_SCANCODE_F12, true, 0x7B},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, true, 0x25},
        {SDLK_UP, SDL_SCANCODE_UP, true, 0x26},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, true, 0x27},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, true, 0x28},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, true, 0x60},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, true, 0x67},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, true, 0x6E},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, true, 0x6A},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, true, 0x6B},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, true, 0x6D},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, true, 0x6F},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, true, 0x0D},
        // Without Num Lock the keypad is the navigation block.
        {SDLK_KP_7, SDL_SCANCODE_KP_7, false, 0x24},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, false, 0x26},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, false, 0x2D},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, false, 0x2E},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true, 0x1B},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, true, 0x0D},
        {SDLK_TAB, SDL_SCANCODE_TAB, true, 0x09},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, true, 0x20},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true, 0x08},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true, 16},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, true, 16},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, true, 17},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, true, 17},
        {SDLK_LALT, SDL_SCANCODE_LALT, true, 18},
        {SDLK_RALT, SDL_SCANCODE_RALT, true, 18},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, true, 0x21},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, true, 0x2E},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, true, 0xBF},
        // A layout whose letters are not Latin keeps the key's position.
        {0x430, SDL_SCANCODE_F, true, 'F'},
        {SDLK_UNKNOWN, SDL_SCANCODE_LANG1, true, 0x15},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, true, 0},
    };
    // The streamed key name and scancode tell the failing row, as the loop doesn't stop at the
    // first mismatch.
    for (const KeyCase& c : cases) {
        EXPECT_EQ(platform::VirtualKeyOf(c.keycode, c.scancode, c.numLock), c.virtualKey)
            << SDL_GetKeyName(c.keycode) << " / scancode " << c.scancode;
    }
    // The way back from a virtual key must lead to the same key. With an unknown scancode only the
    // keycode can decide, and Num Lock is on because 0x66, a keypad digit, would turn into a
    // navigation key without it.
    for (uint8_t vk : {uint8_t{'A'}, uint8_t{'7'}, uint8_t{0x73}, uint8_t{0x26}, uint8_t{0x1B}, uint8_t{0x66}}) {
        EXPECT_EQ(platform::VirtualKeyOf(platform::KeycodeOfVirtualKey(vk), SDL_SCANCODE_UNKNOWN, true), vk);
    }
}

// Num Lock is the default modifier, so keypad keys are digits unless a test says otherwise. The
// modifiers are those SDL reports along with the event; pressing Alt therefore already carries
// KMOD_LALT, and releasing it carries none.
SDL_Event Key(bool down, SDL_Keycode keycode, uint16_t mod = KMOD_NUM, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = keycode;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(keycode);
    event.key.keysym.mod = mod;
    return event;
}

// The event starts zeroed and the copy stops one byte short of the field, so the text is always
// terminated; a longer one would be cut.
SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

// The start is the cursor counted in whole characters, not in bytes or UTF-16 units, which the
// translator has to convert.
SDL_Event Editing(const char* utf8, int start) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    std::strncpy(event.edit.text, utf8, sizeof(event.edit.text) - 1);
    event.edit.start = start;
    return event;
}

// The click count is SDL's running number of quick clicks in a row: 1, 2, 3 and so on.
SDL_Event Button(bool down, uint8_t button, uint8_t clicks, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// The whole number drops the fraction, so for a third of a notch y is 0 and only preciseY still
// carries the movement. Flipped marks a device that reports the opposite direction.
SDL_Event Wheel(float y, bool flipped = false) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.preciseY = y;
    event.wheel.y = static_cast<int>(y);
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return event;
}

// Googletest makes a new fixture for each test, so what the translator remembers never passes from
// one test to the next.
class Translation : public ::testing::Test {
protected:
    // The fixed time of 77 lets a test see that the given time ends up in the message. The list is
    // empty when an event makes no message.
    std::vector<WindowMessage> Feed(const SDL_Event& event) {
        std::vector<WindowMessage> out;
        input_.Translate(event, 77, out);
        return out;
    }
    // The message numbers and first parameters of what one event makes.
    std::vector<std::pair<uint32_t, uintptr_t>> Numbers(const SDL_Event& event) {
        std::vector<std::pair<uint32_t, uintptr_t>> numbers;
        for (const WindowMessage& message : Feed(event)) numbers.emplace_back(message.message, message.wParam);
        return numbers;
    }

    platform::InputTranslator input_;
};

using Pairs = std::vector<std::pair<uint32_t, uintptr_t>>;

// The Alt key has virtual key 18. Its release arrives with no modifier set and still has to be a
// system key, so the modifiers alone can't decide that case. F4 is then pressed with only Num Lock
// to show that the state is gone.
TEST_F(Translation, KeysHeldWithAltAreSystemKeys) {
    EXPECT_EQ(Numbers(Key(true, SDLK_LALT, KMOD_LALT)), (Pairs{{platform::WM_SYSKEYDOWN, 18}}));
    EXPECT_EQ(Numbers(Key(true, SDLK_F4, KMOD_LALT)), (Pairs{{platform::WM_SYSKEYDOWN, 0x73}}));
    EXPECT_EQ(Numbers(Key(false, SDLK_F4, KMOD_LALT)), (Pairs{{platform::WM_SYSKEYUP, 0x73}}));
    EXPECT_EQ(Numbers(Key(false, SDLK_LALT, KMOD_NONE)), (Pairs{{platform::WM_SYSKEYUP, 18}}));
    EXPECT_EQ(Numbers(Key(true, SDLK_F4)), (Pairs{{platform::WM_KEYDOWN, 0x73}}));
    // Ctrl+Alt is AltGr: an ordinary key.
    EXPECT_EQ(Numbers(Key(true, SDLK_q, KMOD_LALT | KMOD_LCTRL)), (Pairs{{platform::WM_KEYDOWN, 'Q'}}));
}

// Bit 30 tells that the key was down before, bit 31 that it is being released. A first press has
// bit 30 clear, a repeat has it set, and a release has both, hence the 3.
TEST_F(Translation, RepeatAndReleaseBitsFollowWindows) {
    const auto first = Feed(Key(true, SDLK_a));
    const auto again = Feed(Key(true, SDLK_a, KMOD_NUM, true));
    const auto up = Feed(Key(false, SDLK_a));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ((first[0].lParam >> 30) & 1, 0);
    EXPECT_EQ((again[0].lParam >> 30) & 1, 1);
    EXPECT_EQ((up[0].lParam >> 30) & 3, 3);
    EXPECT_EQ(first[0].time, 77u);
}

// SDL sends no text event for these keys, so the translator makes the character itself, right
// after the key message.
TEST_F(Translation, KeysWithoutTextMakeTheirControlCharacters) {
    using platform::WM_CHAR;
    using platform::WM_KEYDOWN;
    EXPECT_EQ(Numbers(Key(true, SDLK_RETURN)), (Pairs{{WM_KEYDOWN, 0x0D}, {WM_CHAR, 0x0D}}));
    EXPECT_EQ(Numbers(Key(true, SDLK_KP_ENTER)), (Pairs{{WM_KEYDOWN, 0x0D}, {WM_CHAR, 0x0D}}));
    EXPECT_EQ(Numbers(Key(true, SDLK_BACKSPACE)), (Pairs{{WM_KEYDOWN, 0x08}, {WM_CHAR, 0x08}}));
    EXPECT_EQ(Numbers(Key(true, SDLK_TAB)), (Pairs{{WM_KEYDOWN, 0x09}, {WM_CHAR, 0x09}}));
    EXPECT_EQ(Numbers(Key(true, SDLK_ESCAPE)), (Pairs{{WM_KEYDOWN, 0x1B}, {WM_CHAR, 0x1B}}));
    // Control characters are the letter less 64: 'C' is 67, which gives 3. Enter with Ctrl gives a
    // line feed instead of a carriage return.
    EXPECT_EQ(Numbers(Key(true, SDLK_c, KMOD_LCTRL)), (Pairs{{WM_KEYDOWN, 'C'}, {WM_CHAR, 3}}));
    EXPECT_EQ(Numbers(Key(true, SDLK_RETURN, KMOD_RCTRL)), (Pairs{{WM_KEYDOWN, 0x0D}, {WM_CHAR, 0x0A}}));
    // Held keys repeat their characters; releases and Alt make none.
    EXPECT_EQ(Numbers(Key(true, SDLK_BACKSPACE, KMOD_NUM, true)), (Pairs{{WM_KEYDOWN, 0x08}, {WM_CHAR, 0x08}}));
    EXPECT_EQ(Numbers(Key(false, SDLK_RETURN)), (Pairs{{platform::WM_KEYUP, 0x0D}}));
    EXPECT_EQ(Numbers(Key(true, SDLK_RETURN, KMOD_LALT)), (Pairs{{platform::WM_SYSKEYDOWN, 0x0D}}));
    // A plain letter makes no character here because SDL sends its text as a separate event;
    // making one now would type it twice.
    EXPECT_EQ(Numbers(Key(true, SDLK_c)), (Pairs{{WM_KEYDOWN, 'C'}}));
}

TEST_F(Translation, TextBecomesOneCharacterPerUtf16Unit) {
    // The emoji is U+1F600. Less 0x10000 that leaves 0xF600, whose upper ten bits 0x3D give 0xD83D
    // and whose lower ten 0x200 give 0xDE00. Two bytes for the accented letter give the single
    // unit 0xE9, so nine bytes minus what pairs up make four messages.
    EXPECT_EQ(Numbers(Text("a\xC3\xA9\xF0\x9F\x98\x80")),
              (Pairs{{platform::WM_CHAR, 'a'}, {platform::WM_CHAR, 0xE9}, {platform::WM_CHAR, 0xD83D},
                     {platform::WM_CHAR, 0xDE00}}));
    // Text typed with Alt held would be a system character.
    Feed(Key(true, SDLK_x, KMOD_LALT));
    // Text events carry no modifiers, so the translator goes by the Alt it saw on the last key
    // event and drops the text. The release of Alt below lets text through again.
    EXPECT_TRUE(Feed(Text("x")).empty());
    Feed(Key(false, SDLK_LALT, KMOD_NONE));
    EXPECT_EQ(Feed(Text("x")).size(), 1u);
}

TEST_F(Translation, ClicksComeInPairsAndPositionsStayOnTheScreen) {
    using platform::WM_LBUTTONDBLCLK;
    using platform::WM_LBUTTONDOWN;
    // SDL counts clicks on and on, while Windows knows only single and double. Odd counts become a
    // plain press and even ones a double click, so a fourth quick click is the second double click
    // and not a fourth of something.
    EXPECT_EQ(Feed(Button(true, SDL_BUTTON_LEFT, 1, 10, 20))[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(Feed(Button(false, SDL_BUTTON_LEFT, 1, 10, 20))[0].message, platform::WM_LBUTTONUP);
    EXPECT_EQ(Feed(Button(true, SDL_BUTTON_LEFT, 2, 10, 20))[0].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(Feed(Button(true, SDL_BUTTON_LEFT, 3, 10, 20))[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(Feed(Button(true, SDL_BUTTON_LEFT, 4, 10, 20))[0].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(Feed(Button(true, SDL_BUTTON_RIGHT, 1, 10, 20))[0].message, platform::WM_RBUTTONDOWN);
    EXPECT_EQ(Feed(Button(true, SDL_BUTTON_RIGHT, 2, 10, 20))[0].message, platform::WM_RBUTTONDBLCLK);

    // The position packs y into the high 16 bits and x into the low ones. 799 and 599 are the last
    // pixel of the 800 by 600 screen and must pass unchanged. The button flag is already set in
    // the message of its own press.
    const WindowMessage inside = std::move(Feed(Button(true, SDL_BUTTON_LEFT, 1, 799, 599))[0]);
    EXPECT_EQ(inside.lParam, (599 << 16) | 799);
    EXPECT_EQ(inside.wParam & platform::MK_LBUTTON, platform::MK_LBUTTON);
    // The letterbox bars of a scaled window lie outside the logical screen.
    SDL_Event motion{};
    // An x of -30 becomes 0 and a y of 900 becomes 599. Without the limit, a negative x packed
    // into lParam would also spill into the bits of y.
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = -30;
    motion.motion.y = 900;
    const WindowMessage clamped = std::move(Feed(motion)[0]);
    EXPECT_EQ(clamped.message, platform::WM_MOUSEMOVE);
    // The packed position and the separate point fields must agree after the limit.
    EXPECT_EQ(clamped.lParam, (599 << 16) | 0);
    EXPECT_EQ(clamped.pointX, 0);
    EXPECT_EQ(clamped.pointY, 599);
}

TEST_F(Translation, TheWheelGivesUnitsOf120InTheHighWord) {
    // The high word is read as a signed 16-bit number, since -240 is stored as 0xFF10. An event
    // without a message counts as 0.
    const auto delta = [this](const SDL_Event& event) {
        const auto out = Feed(event);
        return out.empty() ? 0 : static_cast<int16_t>(out[0].wParam >> 16);
    };
    EXPECT_EQ(delta(Wheel(1)), 120);
    EXPECT_EQ(delta(Wheel(-2)), -240);
    EXPECT_EQ(delta(Wheel(1, true)), -120);
    // A third of a notch is 120 / 3 = 40. Working from the whole number would give 0 and lose slow
    // scrolling on fine wheels.
    EXPECT_EQ(delta(Wheel(1.0f / 3)), 40);
    EXPECT_EQ(delta(Wheel(0)), 0);
}

TEST_F(Translation, CompositionsStartChangeAndEndWithTheirText) {
    using platform::WM_IME_COMPOSITION;
    using platform::WM_IME_ENDCOMPOSITION;
    using platform::WM_IME_STARTCOMPOSITION;
    // "가" then an astral character: the cursor after both counts three UTF-16 units.
    auto out = Feed(Editing("\xEA\xB0\x80\xF0\x9F\x98\x80", 2));
    // The first edit opens the composition and so makes two messages, start and change. Its cursor
    // comes in as 2 characters and goes out as 1 + 2 = 3 units, because the second character takes
    // a surrogate pair.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message, WM_IME_STARTCOMPOSITION);
    EXPECT_EQ(out[1].message, WM_IME_COMPOSITION);
    EXPECT_EQ(out[1].lParam & platform::GCS_COMPSTR, platform::GCS_COMPSTR);
    EXPECT_EQ(out[1].composition, u"\uAC00\U0001F600");
    EXPECT_EQ(out[1].cursor, 3);
    EXPECT_TRUE(input_.IsComposing());

    out = Feed(Editing("\xEA\xB0\x81", 1));
    // A composition is already open, so a further edit makes only the change message, with the
    // whole new text and not the difference.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].composition, u"\uAC01");

    // The committed text is the composition's result and ends it.
    out = Feed(Text("\xEA\xB0\x81"));
    // The result has to come before the end message. Committed text goes out as a result here and
    // not as characters, which would enter it a second time.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message, WM_IME_COMPOSITION);
    EXPECT_EQ(out[0].lParam, platform::GCS_RESULTSTR);
    EXPECT_EQ(out[0].result, u"\uAC01");
    EXPECT_EQ(out[1].message, WM_IME_ENDCOMPOSITION);

    // A composition emptied without a result (cancelled) ends too.
    Feed(Editing("a", 1));
    // An empty edit closes an open composition without any result. The second one finds nothing
    // open and makes no message, so an end never comes without its start.
    EXPECT_EQ(Numbers(Editing("", 0)), (Pairs{{WM_IME_ENDCOMPOSITION, 0}}));
    EXPECT_TRUE(Feed(Editing("", 0)).empty());
}

// Forty characters of three bytes are 120 bytes, more than the ordinary editing event can hold, so
// SDL uses its extended event with a pointer to the text.
TEST_F(Translation, LongCompositionsArriveWholeAndTheirTextIsFreed) {
    const std::string korean = "\xEA\xB0\x80";
    std::string text;
    for (int i = 0; i < 40; ++i) text += korean;
    SDL_Event event{};
    event.type = SDL_TEXTEDITING_EXT;
    // Whoever receives this event type owns the text and frees it with SDL_free, so it has to come
    // from SDL's allocator; a literal or a pointer into the string would not do.
    event.editExt.text = SDL_strdup(text.c_str());
    event.editExt.start = 40;
    const auto out = Feed(event);
    ASSERT_EQ(out.size(), 2u);
    // Each of these characters is one UTF-16 unit, so text length and cursor are both 40.
    EXPECT_EQ(out[1].composition.size(), 40u);
    EXPECT_EQ(out[1].cursor, 40);
}

TEST_F(Translation, AClosedImeDropsCompositionsButKeepsTyping) {
    std::vector<WindowMessage> out;
    Feed(Editing("a", 1));
    // Closing the IME in the middle of a composition ends it at once, through the list passed in,
    // since no further SDL event may come to do it.
    input_.SetImeOpen(false, 5, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, platform::WM_IME_ENDCOMPOSITION);
    // While closed, edits make nothing, yet committed text still arrives as ordinary characters.
    EXPECT_TRUE(Feed(Editing("b", 1)).empty());
    EXPECT_EQ(Numbers(Text("b")), (Pairs{{platform::WM_CHAR, 'b'}}));
    input_.SetImeOpen(true, 6, out);
    // Two messages mean a new start: neither the composition dropped at closing nor the edit
    // ignored since has left one open.
    EXPECT_EQ(Feed(Editing("c", 1)).size(), 2u);
}

TEST(InputLanguage, TheLocaleNamesTheLanguageTyped) {
    // LC_ALL outranks the other locale variables, so the result doesn't depend on the settings of
    // the machine that runs the test.
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    EXPECT_EQ(platform::GetInputLanguageName(), u"Korean");
    unsetenv("LC_ALL");
}

// Through SDL's own queue: the main window's input arrives scaled to its logical size.
TEST(WindowInput, PositionsArriveInTheLogicalScreenWhateverTheWindowSize) {
    // The class with its handler is registered before the window is created, and removed only
    // after the window is deleted.
    ASSERT_TRUE(platform::RegisterWindowClass([](WindowMessage&) -> intptr_t { return 0; }));
    platform::MainWindow* window = platform::MainWindow::Create(u"", 800, 600, false);
    ASSERT_NE(window, nullptr);
    window->Show();
    auto* native = static_cast<SDL_Window*>(window->NativeWindow());
    int width = 0;
    int height = 0;
    // The desktop may give the window another size than 800 by 600, so the real one is asked for.
    // Its centre must arrive as 400, 300 whatever the scale.
    SDL_GetWindowSize(native, &width, &height);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // SDL ties an event to a window by this number; an event made by hand has to carry it to be
    // treated as input of this window.
    motion.motion.windowID = SDL_GetWindowID(native);
    motion.motion.x = width / 2;
    motion.motion.y = height / 2;
    SDL_PushEvent(&motion);
    SDL_Event key = Key(true, SDLK_F4, KMOD_LALT);
    key.key.windowID = SDL_GetWindowID(native);
    SDL_PushEvent(&key);

    std::atomic<bool> quit{false};
    std::vector<WindowMessage> taken;
    // Showing the window brings messages of its own, so the inner loop empties the queue and keeps
    // just the two kinds sent here. The outer loop ends once both are in, or when a wait ends
    // without a message, so a lost event fails the count below and doesn't hang the test.
    while (taken.size() < 2 && platform::WaitForMessage(1000, quit) == platform::WaitResult::Message) {
        for (WindowMessage message; platform::PeekMessage(message);) {
            if (message.message == platform::WM_MOUSEMOVE || message.message == platform::WM_SYSKEYDOWN) {
                taken.push_back(std::move(message));
            }
        }
    }
    ASSERT_EQ(taken.size(), 2u) << "window " << width << " x " << height;
    // The messages come out in the order they were pushed, motion first and key second.
    EXPECT_EQ(taken[0].lParam, (300 << 16) | 400) << "window " << width << " x " << height;
    EXPECT_EQ(taken[1].wParam, 0x73u);
    delete window;
    platform::UnregisterWindowClass();
}

}  // namespace
