// Text on every frame: a 40-line chat window drawn glyph by glyph, and wrapping 500 lines,
// with the test world's default face (the world generator is run into a temporary folder).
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

namespace {

std::u16string ChatLine(int n) {
    std::u16string line(u"[Player");
    line += static_cast<char16_t>(u'0' + n % 10);
    line += u"] ";
    const char16_t* words[] = {u"hello", u"안녕하세요", u"anyone", u"selling", u"a", u"sword", u"가나다라", u"near", u"the", u"gate"};
    for (int i = 0; line.size() < 60; ++i) {
        line += words[(n + i * 3) % 10];
        line += u' ';
    }
    return line;
}

benchsupport::FontWorld& TheWorld() {
    static benchsupport::FontWorld world("fontbench");
    return world;
}

void BM_DrawChatWindow40Lines(benchmark::State& state) {
    if (!TheWorld().Generated()) return state.SkipWithError("the world generator failed");
    FontImageLib& fonts = TheWorld().Fonts();
    std::vector<std::u16string> lines;
    for (int i = 0; i < 40; ++i) lines.push_back(ChatLine(i));
    for (auto _ : state) {
        int32_t sum = 0;
        for (int i = 0; i < 40; ++i) sum += fonts.DrawText(lines[i].c_str(), Point{16 + i * 14, 8}, -1);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["glyphs/frame"] = static_cast<double>(40 * lines[0].size());
}
BENCHMARK(BM_DrawChatWindow40Lines)->Unit(benchmark::kMicrosecond);

void BM_WrapLines500(benchmark::State& state) {
    if (!TheWorld().Generated()) return state.SkipWithError("the world generator failed");
    FontImageLib& fonts = TheWorld().Fonts();
    std::u16string text;
    for (int i = 0; i < 500; ++i) {
        text += ChatLine(i);
        text += u"\r\n";
    }
    std::vector<LineSpan> lines;
    for (auto _ : state) {
        const int32_t n = fonts.WrapLines(text.c_str(), 260, &lines, 0x7FFFFFFF);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_WrapLines500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
