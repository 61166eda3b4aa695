// The text pane under typing: one character typed into the middle of 30000 code units in about
// 500 wrapped lines (insert, relayout of the changed lines, caret kept in view), beside the peer
// that wraps the whole text again; and a full 40-line pane drawn per frame. Target: under 100 µs
// per keystroke.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/FontWorld.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImagePool.h"
#include "platform/Text.h"
#include "ui/text/TextEditPane.h"

namespace {

// The function-local static is built on the first call and then shared by the benchmarks below;
// that first call is a Generated() check ahead of a timed loop, so generating the world is never
// measured.
benchsupport::FontWorld<>& TheWorld() {
    static benchsupport::FontWorld<> world("texteditbench");
    return world;
}

constexpr int32_t kWidth = 760;
constexpr double kTargetUs = 100.0;

// The text is the same on every call, so the keystroke benchmark and its peer wrap identical
// content.
std::u16string LongText() {
    const char16_t* words[] = {u"hello", u"안녕하세요", u"anyone", u"selling", u"a", u"sword", u"가나다라", u"near", u"the", u"gate"};
    std::u16string text;
    for (int i = 0; text.size() < 30000; ++i) {
        // 7 and 10 share no factor, so the index visits all ten words before repeating: 0, 7, 4,
        // 1, 8 and so on. Every eleventh word ends in a carriage return instead of a space.
        text += words[(i * 7) % 10];
        text += (i % 11 == 10) ? u'\r' : u' ';
    }
    // The loop stops at or just past 30000 units, so this only trims the overhang of the last
    // word.
    text.resize(30000);
    return text;
}

std::unique_ptr<TextEditPane> FullPane(int32_t height) {
    auto pane = std::make_unique<TextEditPane>(kWidth, height, 1, Color{255, 255, 255, 255}, Color{0, 0, 0, 255}, 0,
                                               1, 0);
    // 32000 leaves room for the 30000 units and the one typed on top of them.
    pane->SetMaxLength(32000);
    pane->SetMaxLines(30000);
    const std::u16string text = LongText();
    // The count is passed as int16_t, whose largest value is 32767; a longer LongText would not
    // fit.
    pane->Insert(text.data(), static_cast<int16_t>(text.size()));
    return pane;
}

void BM_TypeIntoTheMiddle(benchmark::State& state) {
    // SkipWithError only marks the run as failed and does not leave the function, hence the return
    // before any pane is built.
    if (!TheWorld().Generated()) return state.SkipWithError("the world generator failed");
    auto pane = FullPane(600);
    const char16_t c = u'x';
    for (auto _ : state) {
        pane->SetSelection(15000, 15000);
        pane->Insert(&c, 1);
        // The typed character is taken out again off the clock, so each pass starts from the same
        // 30000 units.
        state.PauseTiming();
        pane->Delete(15000, 15001);
        state.ResumeTiming();
    }
    state.counters["lines"] = pane->GetLineCount();
}
BENCHMARK(BM_TypeIntoTheMiddle)->Unit(benchmark::kMicrosecond);

// The peer: the same insert into a plain buffer and a full re-wrap by the font library.
void BM_PeerInsertAndWrapAll(benchmark::State& state) {
    if (!TheWorld().Generated()) return state.SkipWithError("the world generator failed");
    std::u16string text = LongText();
    std::vector<LineSpan> lines;
    for (auto _ : state) {
        text.insert(text.begin() + 15000, u'x');
        benchmark::DoNotOptimize(TheWorld().Fonts().WrapLines(text.c_str(), kWidth, &lines, 0x7FFFFFFF));
        // Brings the text back to 30000 units, so the next pass wraps the same length.
        text.erase(text.begin() + 15000);
    }
}
BENCHMARK(BM_PeerInsertAndWrapAll)->Unit(benchmark::kMicrosecond);

void BM_DrawFortyLinePane(benchmark::State& state) {
    if (!TheWorld().Generated()) return state.SkipWithError("the world generator failed");
    const int32_t h = TheWorld().Fonts().GetLineHeight();
    auto pane = FullPane(40 * h);
    pane->SetSelection(0, 0);
    for (auto _ : state) pane->DrawContent(0, 0);
}
BENCHMARK(BM_DrawFortyLinePane)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            // Times come in each benchmark's own unit. Both are registered in microseconds, which
            // the printed line relies on. With several runs of one benchmark the last one reported
            // stays.
            if (name.find("TypeIntoTheMiddle") != std::string::npos) type_ = run.GetAdjustedRealTime();
            if (name.find("PeerInsertAndWrapAll") != std::string::npos) peer_ = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Both stay 0 until their benchmark has reported, so a filter that leaves one out prints
        // no comparison and never divides by zero. A keystroke of 50 us against a peer of 1000 us
        // prints 20.0x.
        if (type_ > 0 && peer_ > 0)
            std::printf("keystroke %.1f us (target < %.0f us: %s); full re-wrap peer %.1f us; peer/keystroke %.1fx\n",
                        type_, kTargetUs, type_ < kTargetUs ? "met" : "MISSED", peer_, peer_ / type_);
    }

private:
    double type_ = 0;
    double peer_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
