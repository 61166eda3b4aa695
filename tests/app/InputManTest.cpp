/*
 * Drives the window procedure with keyboard, input method and language messages and checks the
 * events that arrive at a recording pane manager. Messages take one of two paths: Dispatch calls
 * the procedure directly, while DispatchQueued drains the platform queue, which also carries
 * events pushed through SDL. The fixture registers the window class before it makes the event and
 * input managers, and takes them down in reverse order.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <utility>
#include <vector>

#include "app/EventMan.h"
#include "app/InputMan.h"
#include "app/MainWindowProc.h"
#include "app/SocketLink.h"
#include "platform/Window.h"
#include "tests/support/RecordingPanes.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::RecordingPanes;
using Kinds = std::vector<uint8_t>;

class KeyboardInput : public ::testing::Test {
protected:
    void SetUp() override {
        NetLink::Install(nullptr);
        ASSERT_TRUE(platform::RegisterWindowClass(MainWindowProc));
        events_ = new EventMan();
        input_ = new InputMan();
    }
    void TearDown() override {
        delete input_;
        delete events_;
        platform::UnregisterWindowClass();
    }

    // Stamps a fixed time on the message so that a test can find the same value in the resulting
    // event.
    intptr_t Dispatch(platform::WindowMessage message) {
        message.time = 21;
        return MainWindowProc(message);
    }
    intptr_t Dispatch(uint32_t number, uintptr_t wParam = 0, intptr_t lParam = 0) {
        platform::WindowMessage message;
        message.message = number;
        message.wParam = wParam;
        message.lParam = lParam;
        return Dispatch(std::move(message));
    }
    // Dispatches every queued message, after waiting for the first.
    std::vector<uint32_t> DispatchQueued() {
        std::vector<uint32_t> numbers;
        // Stays false, so the wait ends with a message or after 1000 ms. On a timeout the list
        // comes back empty and the caller's comparison fails.
        std::atomic<bool> quit{false};
        if (platform::WaitForMessage(1000, quit) != platform::WaitResult::Message) return numbers;
        // The queue is looked at again after each dispatch, so messages posted by a handler are
        // collected in the same call.
        for (platform::WindowMessage message; platform::PeekMessage(message);) {
            numbers.push_back(message.message);
            platform::DispatchMessage(message);
        }
        return numbers;
    }

    // As a fixture member it exists before SetUp and outlives TearDown, so it is there for the
    // whole life of both managers.
    RecordingPanes panes_;
    EventMan* events_ = nullptr;
    InputMan* input_ = nullptr;
};

TEST_F(KeyboardInput, CharactersAndCompositionsBecomeEvents) {
    Dispatch(platform::WM_CHAR, u'\u00E9');
    Dispatch(platform::WM_IME_STARTCOMPOSITION);
    platform::WindowMessage both;
    both.message = platform::WM_IME_COMPOSITION;
    // One message carries both the text still being composed and a finished result. The
    // composition event has to come first and the finished character second, so four messages give
    // five events.
    both.lParam = platform::GCS_COMPSTR | platform::GCS_CURSORPOS | platform::GCS_RESULTSTR;
    both.composition = u"\uAC01";
    both.cursor = 1;
    both.result = u"\uAC00";
    Dispatch(std::move(both));
    Dispatch(platform::WM_IME_ENDCOMPOSITION);
    ASSERT_EQ(panes_.Kinds(), (Kinds{EventKind::Character, EventKind::ImeStart, EventKind::ImeComposition,
                                     EventKind::Character, EventKind::ImeEnd}));
    EXPECT_EQ(panes_.events[0].text, u"\u00E9");
    EXPECT_EQ(panes_.events[2].text, u"\uAC01");
    EXPECT_EQ(panes_.events[2].value, 1u);
    EXPECT_EQ(panes_.events[3].text, u"\uAC00");
    EXPECT_EQ(panes_.events[4].time, 21u);
}

TEST_F(KeyboardInput, CompositionStringsAreReadUpTo127Units) {
    platform::WindowMessage message;
    message.message = platform::WM_IME_COMPOSITION;
    message.lParam = platform::GCS_COMPSTR;
    message.composition = std::u16string(200, u'k');
    // The cursor lies past the 127 units that are read, so it is expected to be pulled back to 127
    // along with the text.
    message.cursor = 200;
    Dispatch(std::move(message));
    ASSERT_EQ(panes_.events.size(), 1u);
    EXPECT_EQ(panes_.events[0].text.size(), 127u);
    EXPECT_EQ(panes_.events[0].value, 127u);
}

TEST_F(KeyboardInput, AChangeOfInputLanguageNamesTheLanguage) {
    testsupport::ScopedEnv locale("LC_ALL", "ko_KR.UTF-8");
    Dispatch(platform::WM_INPUTLANGCHANGE);
    ASSERT_EQ(panes_.Kinds(), (Kinds{EventKind::InputLanguage}));
    EXPECT_EQ(panes_.events[0].text, u"Korean");
}

TEST_F(KeyboardInput, SwitchingTheImeOffPostsOnceAndKeepsTyping) {
    input_->SetImeEnabled(false);
    // Repeating the current state must post nothing; the queue below holds a single switch
    // message.
    input_->SetImeEnabled(false);
    EXPECT_EQ(DispatchQueued(), std::vector<uint32_t>{InputMan::kImeSwitchMessage});
    EXPECT_FALSE(platform::IsImeOpen());

    // With the input method off, the editing event must leave no trace, while the text input that
    // follows still becomes a character.
    SDL_Event editing{};
    editing.type = SDL_TEXTEDITING;
    editing.edit.text[0] = 'q';
    SDL_PushEvent(&editing);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = 'q';
    SDL_PushEvent(&text);
    DispatchQueued();
    EXPECT_EQ(panes_.Kinds(), (Kinds{EventKind::Character}));

    input_->SetImeEnabled(true);
    EXPECT_EQ(DispatchQueued(), std::vector<uint32_t>{InputMan::kImeSwitchMessage});
    EXPECT_TRUE(platform::IsImeOpen());
}

TEST_F(KeyboardInput, KeysFromSdlReachThePanesAsKeyAndCharacterEvents) {
    // SDL sends no text input for Return, so the carriage return character has to come from the
    // key press itself, right after its key event.
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_RETURN;
    enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&enter);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = 'h';
    text.text.text[1] = 'i';
    SDL_PushEvent(&text);
    DispatchQueued();
    ASSERT_EQ(panes_.Kinds(), (Kinds{EventKind::KeyDown, EventKind::Character, EventKind::Character,
                                     EventKind::Character}));
    EXPECT_EQ(panes_.events[0].key, 0x0D);
    EXPECT_EQ(panes_.events[1].text, u"\r");
    // One SDL text event with two letters is split into two character events; joining them also
    // checks their order.
    EXPECT_EQ(panes_.events[2].text + panes_.events[3].text, u"hi");
}

}  // namespace
