// Text conversion and formatting costs: chat lines and names go through the code page on every
// message sent and received, file paths through UTF-8 on every open.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Text.h"
#include "platform/UniAPI.h"

namespace {

const std::u16string kKoreanLine = u"\uC548\uB155\uD558\uC138\uC694 friends, meet at the north gate \uAC00\uB098";

void BM_ToCodePage949(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(UniAPI::ToCodePage(kKoreanLine, 949));
}
BENCHMARK(BM_ToCodePage949);

void BM_FromCodePage949(benchmark::State& state) {
    const std::string bytes = UniAPI::ToCodePage(kKoreanLine, 949);
    for (auto _ : state) benchmark::DoNotOptimize(UniAPI::FromCodePage(bytes, 949));
}
BENCHMARK(BM_FromCodePage949);

void BM_AsciiPath(benchmark::State& state) {
    const std::u16string path = u"Data\\Human\\wb012.dat";
    for (auto _ : state) benchmark::DoNotOptimize(UniAPI::ToCodePage(path));
}
BENCHMARK(BM_AsciiPath);

void BM_Utf8RoundTrip(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(platform::FromUtf8(platform::ToUtf8(kKoreanLine)));
}
BENCHMARK(BM_Utf8RoundTrip);

void BM_FormatPath(benchmark::State& state) {
    const std::u16string folder = u"/opt/game";
    for (auto _ : state) benchmark::DoNotOptimize(platform::Format(u"%s\\%s%03u.log", folder, u"Crash_mv", 7u));
}
BENCHMARK(BM_FormatPath);

}  // namespace
BENCHMARK_MAIN();
