// The chat window's logs: a 255-character styled line into a full history and into the overlay,
// a 29,999-character message of 1,000 colour runs into the history, and the expanded history
// drawn, over the test world's default skin and face (the world generator is run into a
// temporary folder). The drawing is measured beside its peer in the same run, FontImageLib's
// DrawText of the same rows at the same places, and the ratio printed.
// Targets: a line under 20 us into either log, the long message under 2 ms, the history drawn
// under 0.1 ms and at most 1.3 times its peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Event.h"
#include "bench/ChatLines.h"
#include "bench/FontWorld.h"
#include "bench/ThreadClock.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/chat/MessageScrollPane.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "net/packets/SMessagePacket.h"
#include "platform/Text.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"

namespace {

using benchsupport::ChatLine;

// A message type whose text carries colour codes.
constexpr uint8_t kStyledType = 5;
constexpr int32_t kHolderTop = 430;

std::u16string ColourCode(int n) {
    static const char16_t* codes[] = {u"{=C00FF00", u"{=CFFD700", u"{=C87CEEB", u"{=CFF6347"};
    return codes[n % 4];
}

// 255 characters as shown, in eight colours.
std::u16string StyledLine(int n) {
    std::u16string markup, shown;
    for (int part = 0; shown.size() < 255; ++part) {
        std::u16string words = ChatLine(n + part).substr(0, 32);
        words.resize(std::min<size_t>(words.size(), 255 - shown.size()));
        markup += ColourCode(part) + words;
        shown += words;
    }
    return markup;
}

// 29,999 characters of markup, 1,000 of them starting a colour.
std::u16string LongMessage() {
    std::u16string markup;
    for (int part = 0; part < 1000; ++part) markup += ColourCode(part) + ChatLine(part).substr(0, 20);
    while (markup.size() < 29999) markup += ChatLine(static_cast<int>(markup.size()));
    markup.resize(29999);
    return markup;
}

// The default skin's chat window at its place in the game, expanded, its history full.
class ChatScene {
public:
    ChatScene() : world_("chatbench") {
        if (!world_.Generated()) return;
        panes_ = std::make_unique<PaneMan>();
        skins_ = std::make_unique<SkinMan>(platform::FromUtf8((world_.Folder() / "Skins" / "Default.skn").string()), u"");
        Holder* holder = skins_->CreateHolder(skins_->GetDialogEntry(ChatInputDialog::kKind).holder, 0);
        Rect r = holder->GetRect();
        Rect::Offset(r, 0, kHolderTop);
        holder->Register(&r, nullptr, nullptr, 2);
        chat_ = new ChatInputDialog();
        for (int i = 0; i < ChatInputDialog::kMaxHistoryRows; ++i) Deliver(kStyledType, StyledLine(i));
    }
    ~ChatScene() {
        MessageScrollPane::Destroy();
        delete chat_;
        if (skins_) skins_->CloseAllHolders();
        skins_.reset();
        panes_.reset();
    }
    bool Ready() const { return chat_ && chat_->GetHistory(); }
    ChatInputDialog::History& History() const { return *chat_->GetHistory(); }
    FontImageLib& Fonts() { return world_.Fonts(); }

    // The server's message to a log, as the pane manager hands it over.
    static void Deliver(Pane& log, SMessagePacket& packet) {
        Event event(EventKind::NetworkData);
        event.packet.reset(&packet);
        log.OnPacketEvent(&event);
        static_cast<void>(event.packet.release());
    }
    void Deliver(uint8_t kind, const std::u16string& text) {
        SMessagePacket packet;
        packet.kind = kind;
        packet.text = text;
        Deliver(History(), packet);
    }

    void DrawHistory() { History().Draw(kHolderTop, 0); }
    // The peer: the rows the history shows, each drawn whole in its first colour at the pen
    // position the history gives it.
    void DrawRowsPlainly() {
        Rect area;
        History().GetContentArea(&area);
        Canvas* canvas = Canvas::GetCurrent();
        FontImageLib& fonts = Fonts();
        for (int32_t i = first_; i < last_; ++i) {
            Rect cell;
            History().GetCellRect(i, &cell);
            const LogLine& row = History().GetRow(i);
            canvas->SetColor(row.runs[0].color);
            fonts.DrawText(row.text, Point{cell.bottom + kHolderTop, cell.left + (row.firstLine ? 20 : 0)}, -1);
        }
    }
    // The rows inside the history's band.
    void FindShownRows() {
        Rect area;
        History().GetContentArea(&area);
        first_ = last_ = 0;
        for (int32_t i = 0; i < History().GetCount(); ++i) {
            Rect cell;
            History().GetCellRect(i, &cell);
            if (!Rect::Intersect(cell, area, nullptr)) continue;
            if (last_ == 0) first_ = i;
            last_ = i + 1;
        }
    }
    int32_t ShownRows() const { return last_ - first_; }

private:
    benchsupport::FontWorld<> world_;
    std::unique_ptr<PaneMan> panes_;
    std::unique_ptr<SkinMan> skins_;
    ChatInputDialog* chat_ = nullptr;
    int32_t first_ = 0, last_ = 0;
};

ChatScene& TheScene() {
    static ChatScene scene;
    return scene;
}

void BM_LineIntoFullHistory(benchmark::State& state) {
    ChatScene& scene = TheScene();
    if (!scene.Ready()) return state.SkipWithError("no test world");
    SMessagePacket packet;
    packet.kind = kStyledType;
    packet.text = StyledLine(7);
    for (auto _ : state) ChatScene::Deliver(scene.History(), packet);
    state.counters["rows"] = scene.History().GetCount();
}
BENCHMARK(BM_LineIntoFullHistory)->Unit(benchmark::kMicrosecond);

void BM_LineIntoOverlay(benchmark::State& state) {
    ChatScene& scene = TheScene();
    if (!scene.Ready()) return state.SkipWithError("no test world");
    MessageScrollPane::Create();
    MessageScrollPane* overlay = MessageScrollPane::Instance();
    SMessagePacket packet;
    packet.kind = kStyledType;
    packet.text = StyledLine(3);
    for (auto _ : state) ChatScene::Deliver(*overlay, packet);
    state.counters["lines"] = static_cast<double>(overlay->GetLines().size());
    MessageScrollPane::Destroy();
}
BENCHMARK(BM_LineIntoOverlay)->Unit(benchmark::kMicrosecond);

void BM_LongMessageIntoHistory(benchmark::State& state) {
    ChatScene& scene = TheScene();
    if (!scene.Ready()) return state.SkipWithError("no test world");
    SMessagePacket packet;
    packet.kind = kStyledType;
    packet.text = LongMessage();
    for (auto _ : state) ChatScene::Deliver(scene.History(), packet);
}
BENCHMARK(BM_LongMessageIntoHistory)->Unit(benchmark::kMicrosecond);

void BM_DrawHistory(benchmark::State& state) {
    ChatScene& scene = TheScene();
    if (!scene.Ready()) return state.SkipWithError("no test world");
    for (auto _ : state) scene.DrawHistory();
}
BENCHMARK(BM_DrawHistory)->Unit(benchmark::kMicrosecond);

void BM_DrawRowsPlainly(benchmark::State& state) {
    ChatScene& scene = TheScene();
    if (!scene.Ready()) return state.SkipWithError("no test world");
    scene.FindShownRows();
    for (auto _ : state) scene.DrawRowsPlainly();
    state.counters["rows"] = scene.ShownRows();
}
BENCHMARK(BM_DrawRowsPlainly)->Unit(benchmark::kMicrosecond);

// Batches of each drawn or added in turn, the fastest batch of each in the thread's processor
// time: on a shared machine the load changes between benchmarks run one after the other.
void PrintTargets() {
    ChatScene& scene = TheScene();
    if (!scene.Ready()) return;
    scene.FindShownRows();
    double ours = 1e9, peer = 1e9, history = 1e9, overlay = 1e9, longMessage = 1e9;
    auto time = [](int count, auto work) {
        const double start = benchsupport::ThreadSeconds();
        for (int i = 0; i < count; ++i) work();
        return (benchsupport::ThreadSeconds() - start) / count;
    };
    SMessagePacket line, flood;
    line.kind = flood.kind = kStyledType;
    line.text = StyledLine(5);
    flood.text = LongMessage();
    for (int round = 0; round < 10; ++round) {
        history = std::min(history, time(100, [&] { ChatScene::Deliver(scene.History(), line); }));
        longMessage = std::min(longMessage, time(3, [&] { ChatScene::Deliver(scene.History(), flood); }));
    }
    MessageScrollPane::Create();
    for (int round = 0; round < 10; ++round)
        overlay = std::min(overlay, time(100, [&] { ChatScene::Deliver(*MessageScrollPane::Instance(), line); }));
    MessageScrollPane::Destroy();
    for (int round = 0; round < 30; ++round) {
        ours = std::min(ours, time(100, [&] { scene.DrawHistory(); }));
        peer = std::min(peer, time(100, [&] { scene.DrawRowsPlainly(); }));
    }
    std::printf("A 255-character styled line into the full history %.1f us, into the overlay %.1f us (target under "
                "20: %s)\n",
                history * 1e6, overlay * 1e6, std::max(history, overlay) < 20e-6 ? "met" : "NOT met");
    std::printf("A 29,999-character message of 1,000 colours into the history %.3f ms (target under 2: %s)\n",
                longMessage * 1e3, longMessage < 2e-3 ? "met" : "NOT met");
    std::printf("Expanded history, %d rows shown of %d: %.1f us (target under 100: %s)\n", scene.ShownRows(),
                scene.History().GetCount(), ours * 1e6, ours < 100e-6 ? "met" : "NOT met");
    std::printf("  DrawText of the same rows %.1f us; history time / DrawText time %.2f (target at most 1.3: %s)\n",
                peer * 1e6, ours / peer, ours <= 1.3 * peer ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintTargets();
    benchmark::Shutdown();
    return 0;
}
