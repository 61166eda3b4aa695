// Starting a server script whose bodies are cached: a 100 KB main body and a small include, each
// read from its file, inflated, checked by the CRC of its code-page form, loaded, the include's
// functions merged, and a "Main" that returns at once. Runs start on the main thread, so the
// target is under 10 ms, well inside one frame; printed beside zlib's inflate of the same file
// and the kit's load of the same text alone. The write and read of the largest body ("huge",
// close to 1,048,576 bytes) are reported without a target.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "net/packets/SScriptPacket.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"
#include "script/ScriptCache.h"
#include "script/ScriptHost.h"
#include "script/ScriptRunner.h"
#include "simkin/skInterpreter.h"
#include "simkin/skXMLExecutable.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kMainBytes = 100 * 1024;

// Functions of the shapes dialog scripts have, up to the size.
std::u16string MainBody() {
    std::u16string text = u"<script>\n  <function name=\"Main\" params=\"p\">return 0;</function>\n";
    for (int i = 0; text.size() < kMainBytes - 200; ++i) {
        const std::u16string n = platform::FromUtf8(std::to_string(i));
        text += u"  <function name=\"Step" + n + u"\" params=\"a, b\"><![CDATA[\n"
                u"    x = a + b * " + n + u";\n"
                u"    if (x > 10) { r = CreateParams(); r.Add(\"value\", x # \"" + n + u"\"); SendReply(r); }\n"
                u"    for i = 0 to b { x = x + i; }\n"
                u"    return x;\n"
                u"  ]]></function>\n";
    }
    return text + u"</script>\n";
}

std::u16string IncludeBody() {
    std::u16string text = u"<lib>\n";
    for (int i = 0; i < 20; ++i)
        text += u"  <function name=\"Lib" + platform::FromUtf8(std::to_string(i)) + u"\" params=\"v\">return v + 1;</function>\n";
    return text + u"</lib>\n";
}

struct HostBench {
    HostBench() : folder(fs::temp_directory_path() / ("morvai-bench-script-" + std::to_string(::getpid()))) {
        UniAPI::SetCurrentCodePage(437);
        fs::create_directories(folder);
        host.SetDataDirectory(platform::FromUtf8(folder.string()));
        ScriptHost::SetSend([](const CScriptPacket&) {});
        host.StartXml();
        main = MainBody();
        include = IncludeBody();
        ScriptRunner::WriteCachedScript(u"bench", main);
        ScriptRunner::WriteCachedScript(u"bench-lib", include);
        run.subType = SScriptPacket::kRun;
        run.name = u"bench";
        run.scriptId = 1;
        run.crc = ScriptCache::TextCrc(main);
        run.scripts.push_back({u"bench-lib", ScriptCache::TextCrc(include)});
        std::ifstream in(folder / "Script" / "bench.dat", std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~HostBench() {
        host.Empty();
        ScriptHost::SetSend(nullptr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // One start; the runner ends and goes afterwards, outside what is measured.
    void Start() { ScriptRunner::StartScript(run); }
    void Finish() {
        if (ScriptRunner* runner = host.FindRunning(u"bench")) runner->End();
        bin.Flush();
    }
    bool Inflate() {
        std::vector<uint8_t> out(6 + 2 * main.size());
        uLongf size = static_cast<uLongf>(out.size());
        const bool ok = uncompress(out.data(), &size, file.data(), static_cast<uLong>(file.size())) == Z_OK;
        benchmark::DoNotOptimize(out.data());
        return ok;
    }
    void Load() {
        skInterpreter interpreter(host.GetSettings());
        skInterpreterScope scope(&interpreter);
        skXMLExecutable exec;
        exec.load(u"Script", main);
        benchmark::DoNotOptimize(exec.getElement());
    }

    fs::path folder;
    ChangeMan changes;
    BlackHole bin;
    ScriptHost host;
    std::u16string main;
    std::u16string include;
    std::vector<uint8_t> file;
    SScriptPacket run;
};

HostBench& Bench() {
    static HostBench bench;
    return bench;
}

void BM_StartCached(benchmark::State& state) {
    HostBench& b = Bench();
    for (auto _ : state) {
        b.Start();
        state.PauseTiming();
        b.Finish();
        state.ResumeTiming();
    }
}

void BM_Inflate(benchmark::State& state) {
    for (auto _ : state) {
        if (!Bench().Inflate()) state.SkipWithError("not inflated");
    }
}

void BM_Load(benchmark::State& state) {
    for (auto _ : state) Bench().Load();
}

template <typename F>
double Fastest(int rounds, F&& f) {
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

void PrintSummary() {
    HostBench& b = Bench();
    double start = 1e9;
    for (int i = 0; i < 30; ++i) {
        start = std::min(start, Fastest(1, [&] { b.Start(); }));
        b.Finish();
    }
    const double inflate = Fastest(30, [&] { b.Inflate(); });
    const double load = Fastest(30, [&] { b.Load(); });
    std::printf("start of a cached %zu-unit script with an include (%zu-byte file): %.2f ms; zlib inflate alone %.2f ms, "
                "kit load alone %.2f ms (%.2f times the load; target < 10 ms: %s)\n",
                b.main.size(), b.file.size(), start, inflate, load, start / load, start < 10.0 ? "met" : "NOT met");

    // The largest body: close to 1,048,576 bytes, as one body message may carry.
    std::u16string huge = u"<script><!-- ";
    while (huge.size() < 1048000 - 100) huge += u"filler of the largest body; ";
    huge += u" --><function name=\"Main\" params=\"p\">return 0;</function></script>";
    const uint32_t crc = ScriptCache::TextCrc(huge);
    const double write = Fastest(5, [&] { ScriptRunner::WriteCachedScript(u"huge", huge); });
    bool same = true;
    const double read = Fastest(5, [&] { same = same && ScriptRunner::ReadCachedScript(u"huge", crc) == huge; });
    std::printf("largest body (%zu units): write %.2f ms, read %.2f ms%s (no target)\n", huge.size(), write, read,
                same ? "" : ", READ BACK WRONG");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("ScriptHost/StartCached", BM_StartCached)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ScriptHost/ZlibInflate", BM_Inflate)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ScriptHost/KitLoad", BM_Load)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
    return 0;
}
