#include "app/PaneManLink.h"

#include <iterator>

#include "platform/Window.h"

void PaneManLink::RequestFrame(FrameAsker asker) {
    askers_.fetch_or(static_cast<uint32_t>(asker), std::memory_order_relaxed);
    // The main loop itself asks while it handles messages or ticks; its next wait already counts
    // the request (UntilDue), so only another thread's request has a wait to end.
    if (!frameRequested_.exchange(true) && !platform::OnMessageWaitThread()) platform::WakeMessageWait();
}

std::string PaneManLink::DescribeAskers(uint32_t askers) {
    static constexpr const char* kNames[] = {"other", "message", "input", "packet", "timer", "animation",
                                             "glide", "view", "effect", "pointer", "panes", "image",
                                             "video", "scheduled", "screen", "target"};
    std::string out;
    for (size_t bit = 0; bit < std::size(kNames); ++bit) {
        if ((askers & (1u << bit)) == 0) continue;
        if (!out.empty()) out += ' ';
        out += kNames[bit];
    }
    return out;
}
