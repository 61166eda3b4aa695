/*
 * Sends window messages through MainWindowProc, or calls EventMan directly, and checks the events
 * that reach a recording set of panes. Dispatch passes no manager along: messages reach the
 * EventMan that exists at that moment, so a test has to create one first. The hover tests drive a
 * TimerHeap with a clock of their own instead of waiting. The socket tests install a fake NetLink
 * before they create the EventMan, as the socket is made and started in its constructor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/EventMan.h"
#include "app/MainWindowProc.h"
#include "app/SocketLink.h"
#include "app/TimerHeap.h"
#include "platform/Window.h"
#include "tests/support/RecordingPanes.h"

namespace {

using testsupport::RecordingPanes;
using Kinds = std::vector<uint8_t>;

platform::WindowMessage MakeMessage(uint32_t number, uintptr_t wParam, intptr_t lParam, uint32_t time = 9) {
    platform::WindowMessage message;
    message.message = number;
    message.wParam = wParam;
    message.lParam = lParam;
    message.time = time;
    return message;
}

void Dispatch(uint32_t number, uintptr_t wParam = 0, intptr_t lParam = 0) {
    platform::WindowMessage message = MakeMessage(number, wParam, lParam);
    MainWindowProc(message);
}

// Packs x into the low and y into the high 16 bits. The masks keep the sign bits of a negative x
// out of y: -5 becomes 0xFFFB.
intptr_t MousePosition(int x, int y) { return static_cast<intptr_t>(((y & 0xFFFF) << 16) | (x & 0xFFFF)); }

class EventManager : public ::testing::Test {
protected:
    void SetUp() override {
        NetLink::Install(nullptr);
        // The remainder is kept outside the EventMan, so without the reset it would carry over
        // into the next test.
        ResetWheelRemainder();
    }
    void TearDown() override { ResetWheelRemainder(); }

    // Declared before events_, so it is destroyed after it and can still take events while the
    // manager ends.
    RecordingPanes panes_;
    EventMan events_;
};

TEST_F(EventManager, AltF4AsksToCloseAndStillSendsTheKey) {
    Dispatch(platform::WM_SYSKEYDOWN, 18);
    Dispatch(platform::WM_SYSKEYDOWN, 0x73);
    // The first KeyDown is Alt itself (18). For F4 (0x73) the close request comes before the key's
    // own event.
    ASSERT_EQ(panes_.Kinds(), (Kinds{EventKind::KeyDown, EventKind::CloseRequest, EventKind::KeyDown}));
    EXPECT_EQ(panes_.events[2].key, 0x73);
    EXPECT_EQ(panes_.events[2].modifiers, Modifier::Alt);

    Dispatch(platform::WM_SYSKEYUP, 0x73);
    Dispatch(platform::WM_KEYUP, 18);
    panes_.events.clear();
    // With Alt released, F4 is an ordinary key and asks for nothing.
    Dispatch(platform::WM_KEYDOWN, 0x73);
    ASSERT_EQ(panes_.Kinds(), (Kinds{EventKind::KeyDown}));
    EXPECT_EQ(panes_.events[0].modifiers, 0);
}

TEST_F(EventManager, TheMaskHoldsOneBitPerModifierNotPerKey) {
    int32_t keys[256];
    Dispatch(platform::WM_KEYDOWN, 16);
    Dispatch(platform::WM_KEYDOWN, 160);
    EXPECT_EQ(events_.GetModifiers(), Modifier::Shift);
    Dispatch(platform::WM_KEYDOWN, 17);
    EXPECT_EQ(panes_.events.back().modifiers, Modifier::Shift | Modifier::Ctrl);
    // Keys 16 and 160 both stand for Shift and share one bit, so releasing 16 clears it although
    // 160 is still down.
    Dispatch(platform::WM_KEYUP, 16);
    EXPECT_EQ(events_.GetModifiers(), Modifier::Ctrl);
    EXPECT_EQ(panes_.events.back().kind, EventKind::KeyUp);
    // The mask is changed before the event is sent, so a KeyUp no longer carries its own modifier.
    EXPECT_EQ(panes_.events.back().modifiers, Modifier::Ctrl);
    events_.GetKeyStates(keys);
    EXPECT_EQ(keys[16], 0);
    EXPECT_EQ(keys[160], 1);

    // Activation forgets the modifiers but not which keys are down.
    Dispatch(platform::WM_ACTIVATE, platform::WA_ACTIVE);
    EXPECT_EQ(events_.GetModifiers(), 0);
    events_.GetKeyStates(keys);
    EXPECT_EQ(keys[17], 1);
    EXPECT_EQ(keys[160], 1);

    // Key 0 changes nothing and sends nothing.
    const size_t before = panes_.events.size();
    events_.OnKeyDown(0x100, 0, 1);
    EXPECT_EQ(panes_.events.size(), before);
}

TEST_F(EventManager, AButtonMessageGivesFourEventsAtItsPosition) {
    Dispatch(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, MousePosition(30, 40));
    // The button event comes third, among three events of kind 0, and all four carry the message's
    // position and time.
    ASSERT_EQ(panes_.Kinds(), (Kinds{0, 0, EventKind::LeftButtonDown, 0}));
    for (const auto& event : panes_.events) {
        EXPECT_EQ(event.y, 40);
        EXPECT_EQ(event.x, 30);
        EXPECT_EQ(event.time, 9u);
    }
    int32_t left = 0;
    int32_t right = 0;
    events_.GetButtonStates(&left, &right);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);

    panes_.events.clear();
    Dispatch(platform::WM_RBUTTONDBLCLK, 0, MousePosition(-5, 7));
    EXPECT_EQ(panes_.Kinds(), (Kinds{0, 0, EventKind::RightButtonDoubleClick, 0}));
    // Point takes y first, so x = -5 and y = 7 give {7, -5}. The negative x survives the 16-bit
    // packing.
    EXPECT_EQ(events_.GetMousePosition(), (Point{7, -5}));
    Dispatch(platform::WM_LBUTTONUP, 0, MousePosition(1, 1));
    events_.GetButtonStates(&left, &right);
    EXPECT_EQ(left, 0);
    // The double click counts as a press, and no release of the right button has followed.
    EXPECT_EQ(right, 1);
}

TEST_F(EventManager, TheWheelSendsWholeStepsAndKeepsTheRest) {
    const auto wheel = [](int delta) {
        // The wheel distance is the signed upper half of wParam.
        Dispatch(platform::WM_MOUSEWHEEL, static_cast<uintptr_t>(delta & 0xFFFF) << 16, MousePosition(5, 6));
    };
    // Returns the wheel steps seen since the last call and clears the events, so each check covers
    // only the messages before it.
    const auto steps = [this] {
        std::vector<int32_t> found;
        for (const auto& event : panes_.events) {
            if (event.kind == EventKind::Wheel) found.push_back(event.wheelSteps);
        }
        panes_.events.clear();
        return found;
    };
    // A step is 120: two turns of 40 give 80 and send nothing, the third completes it. Then -250
    // gives -2 steps with -10 left, and 130 - 10 = 120 is one step again.
    wheel(40);
    wheel(40);
    EXPECT_TRUE(steps().empty());
    wheel(40);
    EXPECT_EQ(steps(), std::vector<int32_t>{1});
    wheel(-250);
    EXPECT_EQ(steps(), std::vector<int32_t>{-2});
    EXPECT_EQ(GetWheelRemainder(), -10);
    wheel(130);
    EXPECT_EQ(steps(), std::vector<int32_t>{1});
}

// The 300 units are cut to 255 for typed text, composition and language name alike.
TEST_F(EventManager, TextsAreCutTo255UnitsAndEmptyOnesSendNothing) {
    const std::u16string long_text(300, u'x');
    events_.OnText(long_text.c_str(), 3);
    events_.OnText(u"", 4);
    events_.OnImeComposition(long_text.c_str(), 5, 2);
    events_.OnInputLanguageChange(long_text.c_str(), 6);
    ASSERT_EQ(panes_.Kinds(), (Kinds{EventKind::Character, EventKind::ImeComposition, EventKind::InputLanguage}));
    for (const auto& event : panes_.events) EXPECT_EQ(event.text.size(), 255u);
    EXPECT_EQ(panes_.events[1].value, 2u);
}

class HoverResend : public EventManager {
protected:
    // Moves the clock on in steps of 50 up to and including end, and returns the times at which a
    // move was sent. The clock stays one step past end, so a later call goes on from there.
    std::vector<uint32_t> MovesUntil(uint32_t end) {
        std::vector<uint32_t> times;
        for (; now_ <= end; now_ += 50) {
            heap_.Fire(now_);
            for (const auto& event : panes_.events) {
                if (event.kind == EventKind::MouseMove) times.push_back(now_);
            }
            panes_.events.clear();
        }
        return times;
    }

    uint32_t now_ = 0;
    TimerHeap heap_;
};

TEST_F(HoverResend, KeepsSendingTheLastPositionWhileAnyKeyIsRegistered) {
    // Set before the first timer is added, so that its start is taken from now_.
    heap_.SetClock([this] { return now_; });
    events_.OnMouseMove(11, 12, 0);
    // Drops the event of the real mouse move, so that only re-sent ones are counted.
    panes_.events.clear();
    events_.AddHoverTimer(1, 300);
    events_.AddHoverTimer(2, 300);
    EXPECT_EQ(MovesUntil(650), (std::vector<uint32_t>{300, 600}));
    // Removing one key restarts the re-send, at the interval of the one left.
    events_.RemoveHoverTimer(1);
    // The clock stands at 700 when the key is removed, so the next move comes at 700 + 300 = 1000
    // and not at 900.
    EXPECT_EQ(MovesUntil(1000), (std::vector<uint32_t>{1000}));
    events_.RemoveHoverTimer(2);
    EXPECT_TRUE(MovesUntil(2000).empty());
    EXPECT_EQ(heap_.GetCount(), 0u);
}

TEST_F(HoverResend, ASmallerIntervalTakesOverAndRemovingItRestoresTheOther) {
    heap_.SetClock([this] { return now_; });
    events_.AddHoverTimer(1, 300);
    events_.AddHoverTimer(2, 100);
    EXPECT_EQ(MovesUntil(300), (std::vector<uint32_t>{100, 200, 300}));
    events_.RemoveHoverTimer(2);
    // The removal happens at 350, and the interval of 300 starts afresh there: 650, then 950.
    EXPECT_EQ(MovesUntil(1000), (std::vector<uint32_t>{650, 950}));
    EXPECT_EQ(heap_.GetCount(), 1u);
}

TEST_F(HoverResend, APaneThatUnregistersWhileTheMoveIsRoutedStopsIt) {
    heap_.SetClock([this] { return now_; });
    events_.AddHoverTimer(1, 100);
    // Runs from inside heap_.Fire, so the timer is removed while it is being handled. It must not
    // be set again afterwards.
    panes_.onEvent = [this](const testsupport::SeenEvent&) { events_.RemoveHoverTimer(1); };
    EXPECT_EQ(MovesUntil(1000), (std::vector<uint32_t>{100}));
    EXPECT_EQ(heap_.GetCount(), 0u);
}

// A socket that records what the event manager does with it.
std::vector<std::string> g_socketCalls;
// Read by each FakeSocket, since the test never holds the socket that the manager creates.
bool g_socketConnected = false;

class FakeSocket : public SocketLink {
public:
    ~FakeSocket() override { g_socketCalls.push_back("delete"); }
    void Start() override { g_socketCalls.push_back("start"); }
    bool IsConnected() const override { return g_socketConnected; }
    void Close() override { g_socketCalls.push_back("close"); }
    void Flush() override { g_socketCalls.push_back("flush"); }
    void OnReadable() override { g_socketCalls.push_back("read"); }
};

class FakeSocketNet : public NetLink {
public:
    // The manager takes ownership; the "delete" entry comes from its end.
    SocketLink* CreateSocket() override { return new FakeSocket(); }
    void ReleasePacket(SPacket*) override {}
};

TEST(EventManSocket, TheEventManagerStartsItsSocketAndEndsItInOrder) {
    FakeSocketNet net;
    for (bool connected : {false, true}) {
        g_socketCalls.clear();
        g_socketConnected = connected;
        NetLink::Install(&net);
        {
            // The inner scope ends the manager before the NetLink is uninstalled, so the whole
            // shutdown is recorded.
            EventMan events;
            EXPECT_EQ(g_socketCalls, std::vector<std::string>{"start"});
            Dispatch(SocketMessage::Notice, 5, SocketMessage::kRead);
        }
        NetLink::Uninstall(&net);
        std::vector<std::string> expected{"start", "read"};
        // Close is called only for a connected socket, but flush and delete follow in both cases,
        // in that order.
        if (connected) expected.push_back("close");
        expected.insert(expected.end(), {"flush", "delete"});
        EXPECT_EQ(g_socketCalls, expected);
    }
}

TEST(EventManSocket, ACloseNoticeTellsThePanesTheConnectionIsGone) {
    NetLink::Install(nullptr);
    RecordingPanes panes;
    EventMan events;
    Dispatch(SocketMessage::Notice, 5, SocketMessage::kClose);
    // A notice with another code sends nothing to the panes.
    Dispatch(SocketMessage::Notice, 5, 8);
    EXPECT_EQ(panes.Kinds(), (Kinds{EventKind::ServerClosed}));
}

}  // namespace
