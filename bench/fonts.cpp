// Text on every frame: a 40-line chat window drawn glyph by glyph, and wrapping 500 lines,
// with the test world's default face (the world generator is run into a temporary folder).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DATFilePool.h"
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

class World {
public:
    World() {
        folder_ = std::filesystem::temp_directory_path() / ("fontbench" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        // Built by appending: GCC 12 at -O3 takes a concatenation with a literal first for an
        // overlapping copy.
        std::string command(1, '\'');
        command += (build / "tools" / "worldgen").string();
        command += "' '";
        command += folder_.string();
        command += '\'';
        generated_ = std::system(command.c_str()) == 0;
        pool_ = std::make_unique<DATFilePool>();
        if (generated_)
            pool_->Open(FontImageLib::kFontSlot, platform::FromUtf8((folder_ / "Font.dat").string()), true);
        images_ = std::make_unique<ImagePool>([] { return 20000u; });
        canvas_ = std::make_unique<Canvas>(800, 600);
        canvas_->Create(0);
        Canvas::SetCurrent(canvas_.get());
        canvas_->SetColor(Color{255, 255, 255, 255});
        fonts_ = std::make_unique<FontImageLib>();
        fonts_->SetFace(0);
    }
    ~World() {
        fonts_.reset();
        Canvas::SetCurrent(nullptr);
        canvas_.reset();
        images_.reset();
        pool_.reset();
        std::filesystem::remove_all(folder_);
    }
    FontImageLib& Fonts() { return *fonts_; }
    bool Generated() const { return generated_; }

private:
    std::filesystem::path folder_;
    bool generated_ = false;
    std::unique_ptr<DATFilePool> pool_;
    std::unique_ptr<ImagePool> images_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<FontImageLib> fonts_;
};

World& TheWorld() {
    static World world;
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
