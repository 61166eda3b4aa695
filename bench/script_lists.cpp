// One frame of a script list with 12 visible cells: drawn by the list's default, and through an
// onDrawCell handler that reads its cell ("GetCellData") and calls "DefOnDrawCell". Every cell
// costs the host entry, the script call and the call back into the list; the target is that the
// handler adds under 60 µs a frame (5 µs a cell), printed beside the default's frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "platform/Text.h"
#include "script/S_List.h"
#include "script/ScriptHost.h"
#include "script/ScriptRunner.h"
#include "tools/worldgen/lib/FontWriter.h"
#include "ui/core/PaneMan.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Has to agree with the script's sizes: a list 216 high at 18 a cell shows 216 / 18 = 12. It is
// only the divisor and the printed count in PrintSummary, so changing it alone does not change
// what is drawn.
constexpr int kVisibleCells = 12;

// Main builds the same list for both runs, with more cells than fit, and sets onDrawCell only when
// its parameters hold "draw". Draw leaves the drawing to DefOnDrawCell and does not use the cell
// it read, so the two frames differ by the cost of the script path.
const char16_t kScript[] =
    u"<script><function name='Main' params='p'><![CDATA["
    u"d = CreateDialog(); l = CreateList(0, 0, 200, 216, 18, 0); d.AppendControl(l, \"L\");"
    u"for i = 0 to 20 { c = CreateParams(); c.Add(\"Name\", \"cell number \" # i); l.AppendCell(c); }"
    u"l.selCell = 3;"
    u"if (p.Has(\"draw\")) { l.onDrawCell = \"Draw\"; }"
    u"d.Register(0, 0, 200, 216);"
    u"]]></function>"
    u"<function name='Draw' params='l, index, left, top, right, bottom'><![CDATA["
    u"c = l.GetCellData(index);"
    u"l.DefOnDrawCell(index, left, top, right, bottom);"
    u"]]></function></script>";

// A face of the printable ASCII letters, 6 wide, lines 16 high, as the client's fonts are drawn.
fs::path WriteFont(const fs::path& folder) {
    const fs::path path = folder / "Font.dat";
    const std::vector<uint8_t> bytes = worldgen::BuildAsciiFontArchive();
    // The stream closes on return, so the file is complete before the constructor opens it as an
    // archive.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

struct ListBench {
    ListBench() : folder(fs::temp_directory_path() / ("morvai-bench-lists-" + std::to_string(::getpid()))) {
        fs::create_directories(folder);
        archives.Open(FontImageLib::kFontSlot, platform::FromUtf8(WriteFont(folder).string()), true);
        fonts = std::make_unique<FontImageLib>();
        fonts->SetFace(0);
        canvas.Create(0);
        Canvas::SetCurrent(&canvas);
        // Packets that scripts send are dropped, as there is no server here.
        ScriptHost::SetSend([](const CScriptPacket&) {});
        host.StartXml();
        plain = Make(false);
        handled = Make(true);
    }
    // The body runs before the members are destroyed, so the host is emptied and the bin flushed
    // while canvas, fonts and archives still exist. The current canvas is cleared here because it
    // points at a member.
    ~ListBench() {
        host.Empty();
        bin.Flush();
        ScriptHost::SetSend(nullptr);
        Canvas::SetCurrent(nullptr);
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Runs Main in a new runner and returns the first list among the objects it made, or null if
    // there is none. The caller does not own the list.
    ListBase* Make(bool draw) {
        auto* runner = new ScriptRunner(draw ? u"handled" : u"plain", 1, kScript, 0, nullptr);
        host.AddRunning(runner);
        ScriptRunner::Params params;
        // The script tests only that the key is present; the value is not read.
        if (draw) params.SetValue(u"draw", u"1");
        runner->CallMain(&params);
        for (Scriptable* object : runner->GetObjects())
            if (auto* list = dynamic_cast<S_List*>(object)) return list->GetList();
        return nullptr;
    }
    static void Frame(ListBase* list) { list->DrawContent(0, 0); }

    // Members are built in this order and destroyed in reverse, so the host goes first and the
    // folder path last.
    fs::path folder;
    ChangeMan changes;
    BlackHole bin;
    DATFilePool archives;
    std::unique_ptr<FontImageLib> fonts;
    Canvas canvas{800, 600};
    PaneMan panes;
    ScriptHost host;
    ListBase* plain = nullptr;
    ListBase* handled = nullptr;
};

ListBench& Bench() {
    static ListBench bench;
    return bench;
}

void BM_DefaultFrame(benchmark::State& state) {
    for (auto _ : state) ListBench::Frame(Bench().plain);
}

void BM_HandlerFrame(benchmark::State& state) {
    for (auto _ : state) ListBench::Frame(Bench().handled);
}

// The minimum drops rounds slowed by other work on the machine. The starting value, 1e9 µs, is
// 1000 seconds, far above a frame.
double FastestMicros(int rounds, ListBase* list) {
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        ListBench::Frame(list);
        best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return best;
}

void PrintSummary() {
    ListBench& b = Bench();
    const double plain = FastestMicros(300, b.plain);
    const double handled = FastestMicros(300, b.handled);
    // For example, 40 µs plain and 88 µs handled give 48 µs added, 48 / 12 = 4 µs a cell and 2.20
    // times: met, as 48 < 60.
    const double added = handled - plain;
    // Once stopped, the handler's figure no longer stands for a script call in each cell, so the
    // line says so.
    const bool stopped = b.handled->GetOwner() && b.handled->GetOwner()->IsDrawHandlerStopped();
    std::printf("a frame of %d cells: default %.1f us, with the draw handler %.1f us (%.2f times); the handler adds "
                "%.1f us, %.2f us a cell (target < 60 us a frame: %s)%s\n",
                kVisibleCells, plain, handled, handled / plain, added, added / kVisibleCells,
                added < 60.0 ? "met" : "NOT met", stopped ? "; THE HANDLER WAS STOPPED" : "");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The lists are made before the first measure: building them is no part of a frame.
    Bench();
    benchmark::RegisterBenchmark("ScriptLists/DefaultFrame", BM_DefaultFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ScriptLists/HandlerFrame", BM_HandlerFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    // Takes its own timings, so it prints whichever benchmarks the command line selected.
    PrintSummary();
    benchmark::Shutdown();
    return 0;
}
