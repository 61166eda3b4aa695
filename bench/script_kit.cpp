// The script kit beside Lua 5.4 doing the same work in the same process. Lua's variables are
// globals (table lookups), as the kit looks names up at run time. Targets, printed as ratios:
// the loop within 5x Lua, the call within 8x, host reads and calls within 8x of Lua's field read
// and C call, a data element read under 0.5 us, load and compile within 5x of Lua's load, the
// host entry under 2 us, and a runaway loop at the default limits stopped within 0.2 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <lua.hpp>
#include <xercesc/dom/DOMDocument.hpp>

#include "simkin/skException.h"
#include "simkin/skInterpreter.h"
#include "simkin/skXMLDocument.h"
#include "simkin/skXMLExecutable.h"
#include "simkin/skXMLLoader.h"
#include "simkin/skXMLPlatform.h"

namespace {

// The loop counts in kScript and kLua are literals and must stay equal to this number, as the
// measured seconds are divided by it to get the time of one round.
constexpr int kRounds = 1000000;

// Constructed before main runs and destroyed after it returns, so it outlives every kit document
// made below.
skXMLPlatform g_platform;

// The host object of the host cases: a field and a two-argument method; Draw takes five.
class Probe : public skExecutable {
public:
    int drawn = 0;
    // Only a plain read of v is answered here. A read of v with an attribute, or of another name,
    // goes on to the base class.
    bool getValue(const skString& name, const skString& attribute, skRValue& value) override {
        if (name == u"v" && attribute.empty()) {
            value = skRValue(int32_t(42));
            return true;
        }
        return skExecutable::getValue(name, attribute, value);
    }
    // Arguments are taken by position, so a script must pass two to Add and five to Draw. Draw
    // leaves the result as it came in.
    bool method(const skString& name, skRValueArray& args, skRValue& result) override {
        if (name == u"Add") {
            result = skRValue(int32_t(args[0].intValue() + args[1].intValue()));
            return true;
        }
        if (name == u"Draw") {
            drawn += args[0].intValue() + args[4].intValue();
            return true;
        }
        return skExecutable::method(name, args, result);
    }
};

// The data elements Count and Texts stand beside the functions that read them. Where Lua counts
// from 0 to 999999 the script says "0 to 1000000", the upper bound being taken as exclusive, so
// both sides do a million rounds. Cell and Runaway have no Lua peer.
const char16_t* const kScript =
    u"<s><Count>3</Count><Texts><Title>Hello</Title></Texts>"
    u"<function name=\"Loop\">x = 0; for i = 0 to 1000000 { x = x + i; } return x;</function>"
    u"<function name=\"Add2\" params=\"a, b\">return a + b;</function>"
    u"<function name=\"Calls\">for i = 0 to 1000000 { r = Add2(i, 1); } return r;</function>"
    u"<function name=\"Reads\">for i = 0 to 1000000 { x = probe.v; } return x;</function>"
    u"<function name=\"HostCalls\">for i = 0 to 1000000 { x = probe.Add(i, 1); } return x;</function>"
    u"<function name=\"Data\">x = 0; for i = 0 to 1000000 { x = x + Count; } return x;</function>"
    u"<function name=\"Path\">for i = 0 to 1000000 { s = Texts.Title; } return s;</function>"
    u"<function name=\"Empty\">for i = 0 to 1000000 { ; } return 0;</function>"
    u"<function name=\"Cell\" params=\"a, b, c, d, e, f\">probe.Draw(a, b, c, d, e);</function>"
    u"<function name=\"Runaway\">while (true) { ; }</function>"
    u"</s>";

// Without "local", the names x, r and s are globals; only the loop counter is local. The probe
// table has just its field here: Add is put in from C by the Lua constructor, and HostCalls would
// fail without it. Function names match those in kScript, since the data and path rows call both
// sides by one name.
const char* const kLua =
    "Count = 3; Texts = {Title = 'Hello'}; probe = {v = 42}\n"
    "function Loop() x = 0; for i = 0, 999999 do x = x + i end return x end\n"
    "function Add2(a, b) return a + b end\n"
    "function Calls() for i = 0, 999999 do r = Add2(i, 1) end return r end\n"
    "function Reads() for i = 0, 999999 do x = probe.v end return x end\n"
    "function HostCalls() for i = 0, 999999 do x = probe.Add(i, 1) end return x end\n"
    "function Data() x = 0; for i = 0, 999999 do x = x + Count end return x end\n"
    "function Path() for i = 0, 999999 do s = Texts.Title end return s end\n"
    "function Empty() for i = 0, 999999 do end return 0 end\n";

// A C function for Lua returns the number of results it has pushed, here one. An argument that is
// not an integer raises a Lua error, which ends the surrounding pcall.
int LuaAdd(lua_State* L) {
    lua_pushinteger(L, luaL_checkinteger(L, 1) + luaL_checkinteger(L, 2));
    return 1;
}

// The order of the members matters: the interpreter is built first, then the scope that points to
// it, and the script object after both. They are destroyed in the reverse order.
class Kit {
public:
    Kit() : interpreter(Settings()), scope(&interpreter) {
        // The constructor's body runs after all members are built, so probe already exists when
        // its address is handed over. This global is what the name "probe" in the scripts refers
        // to.
        interpreter.addGlobalVariable(u"probe", skRValue(&probe, false));
        exec.load(u"Script", kScript);
    }
    // Static because it is called in the initializer list, before any member exists.
    static skSettings Settings() {
        skSettings s;
        // For one call of a million rounds this allows 100 steps a round.
        s.stepBudget = 100000000;  // raised for the runs of a million rounds
        return s;
    }
    skRValue call(const skString& name) {
        skRValueArray none;
        skRValue result;
        // A call that is not carried out ends the program, so that a misspelled name cannot pass
        // for a very fast run.
        if (!exec.method(name, none, result)) std::abort();
        return result;
    }
    skInterpreter interpreter;
    skInterpreterScope scope;
    Probe probe;
    skXMLExecutable exec;
};

class Lua {
public:
    Lua() : L(luaL_newstate()) {
        luaL_openlibs(L);
        // The chunk has to run before the lines below, as it creates the probe table they fetch.
        if (luaL_dostring(L, kLua) != LUA_OK) std::abort();
        lua_getglobal(L, "probe");
        lua_pushcfunction(L, LuaAdd);
        // The table lies at -2, under the function just pushed. Setting the field pops the
        // function and the next line pops the table, which leaves the stack empty.
        lua_setfield(L, -2, "Add");
        lua_pop(L, 1);
    }
    ~Lua() { lua_close(L); }
    void call(const char* name) {
        lua_getglobal(L, name);
        // No arguments and one result. The result is popped afterwards, or the stack would grow
        // with every call.
        if (lua_pcall(L, 0, 1, 0) != LUA_OK) std::abort();
        lua_pop(L, 1);
    }
    lua_State* L;
};

// A document of about 100 KB with many functions, and a Lua chunk of about that size.
skString BigDocument() {
    skString doc = u"<s><Data>1</Data>";
    // The size is tested before a function is added, so the text ends past 100000 by less than one
    // function, plus the closing tag.
    for (int i = 0; doc.size() < 100000; ++i) {
        const skString n = skAscii(std::to_string(i));
        // The script is XML text, hence &gt; for the comparison. The bodies are only compiled,
        // never run, so it does not matter what Data or probe would yield.
        doc += u"<function name=\"F" + n + u"\" params=\"a, b\">x = a + b * " + n +
               u";\n if (x &gt; 10) { s = \"text\" # x; } else { s = Data.Title; }\n"
               u"for i = 0 to 10 { x = x + probe.Add(i, a); }\n return s # x;</function>\n";
    }
    return doc + u"</s>";
}

std::string BigChunk() {
    std::string chunk;
    // Stops at the same count as the kit's document, with functions of the same shape: "0 to 10"
    // there is "0, 9" here.
    for (int i = 0; chunk.size() < 100000; ++i) {
        const std::string n = std::to_string(i);
        chunk += "function F" + n + "(a, b) x = a + b * " + n +
                 "\n if x > 10 then s = 'text' .. x else s = Data.Title end\n"
                 "for i = 0, 9 do x = x + probe.Add(i, a) end\n return s .. x end\n";
    }
    return chunk;
}

void LoadAndCompile(const skString& doc) {
    const skSettings settings;
    auto d = skXMLLoader::load(u"Script", doc, settings);
    // The elements belong to the document, so d must live through the walk. Each function is asked
    // for in turn to bring its body into the measured time, as Lua's load compiles all bodies at
    // once; the Data element is passed over.
    for (const xercesc::DOMElement* e = d->document()->getDocumentElement()->getFirstElementChild(); e;
         e = e->getNextElementSibling()) {
        if (std::u16string_view(u"function") == e->getTagName()) d->function(e, settings);
    }
}

void LuaLoad(const std::string& chunk) {
    lua_State* L = luaL_newstate();
    // Compiles the chunk without running it. Creating and closing the state are part of the time.
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "chunk") != LUA_OK) std::abort();
    lua_close(L);
}

void HostEntry(Kit& kit, int times) {
    for (int i = 0; i < times; ++i) {
        // Built anew for each entry, so that the cost of wrapping the host's values counts too.
        // Cell takes all six and hands the first five to Draw.
        skRValueArray args{skRValue(int32_t(i)), skRValue(int32_t(2)), skRValue(int32_t(3)), skRValue(u"cell"),
                           skRValue(int32_t(5)), skRValue(int32_t(6))};
        skRValue result;
        kit.exec.method(u"Cell", args, result);
    }
}

// Uses its own interpreter with the default limits, since the Kit's raised budget would let the
// loop run far longer. True only if the script was stopped by a limit; another kind of runtime
// error, or a normal return, gives false.
bool Runaway() {
    skInterpreter interpreter;
    skInterpreterScope scope(&interpreter);
    skXMLExecutable exec(u"Script", kScript);
    skRValueArray none;
    skRValue result;
    try {
        exec.method(u"Runaway", none, result);
    } catch (const skRuntimeException& e) {
        return e.kind() == skErrorKind::Limit;
    }
    return false;
}

// Google Benchmark's view of each case.
void BM_Kit(benchmark::State& state, const char16_t* name) {
    // Built outside the timed loop, so loading the script is not counted.
    Kit kit;
    for (auto _ : state) benchmark::DoNotOptimize(kit.call(name));
    // Reports rounds, not calls: 10 iterations count as 10,000,000 items.
    state.SetItemsProcessed(state.iterations() * kRounds);
}

void BM_Lua(benchmark::State& state, const char* name) {
    Lua lua;
    for (auto _ : state) lua.call(name);
    state.SetItemsProcessed(state.iterations() * kRounds);
}

void BM_LoadCompile(benchmark::State& state) {
    const skString doc = BigDocument();
    for (auto _ : state) LoadAndCompile(doc);
}

void BM_LuaLoad(benchmark::State& state) {
    const std::string chunk = BigChunk();
    for (auto _ : state) LuaLoad(chunk);
}

void BM_HostEntry(benchmark::State& state) {
    Kit kit;
    for (auto _ : state) HostEntry(kit, 1);
}

// CI's brief mode (a tiny --benchmark_min_time): one run of each case instead of three.
int g_runs = 3;

// Seconds of the fastest of the runs.
double Best(const std::function<void()>& run) {
    // Larger than any real run, so the first one replaces it.
    double best = 1e9;
    for (int round = 0; round < g_runs; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void PrintRatios() {
    Kit kit;
    Lua lua;
    // The times are for a whole call: 0.05 s over a million rounds prints as 50 ns. The ratio
    // needs no division, as both sides do the same number of rounds.
    auto row = [&](const char* label, const char16_t* ours, const char* theirs, double target) {
        const double a = Best([&] { kit.call(ours); });
        const double b = Best([&] { lua.call(theirs); });
        std::printf("%-28s kit %7.1f ns  lua %6.1f ns  ratio %5.1f (target < %.0f)%s\n", label, a / kRounds * 1e9,
                    b / kRounds * 1e9, a / b, target, a / b < target ? "" : "  MISSED");
    };
    std::printf("Per round of a million:\n");
    row("loop x = x + i", u"Loop", "Loop", 5);
    row("script call a + b", u"Calls", "Calls", 8);
    row("host read probe.v", u"Reads", "Reads", 8);
    row("host call probe.Add(i, 1)", u"HostCalls", "HostCalls", 8);
    // The loop's own cost per round, taken off in the two rows below: a read of 120 ns with an
    // empty loop of 40 ns prints 80 ns beyond it.
    const double empty = Best([&] { kit.call(u"Empty"); }) / kRounds;
    for (auto [label, name] : {std::pair{"data read x = x + Count", u"Data"}, std::pair{"path read s = Texts.Title", u"Path"}}) {
        const double a = Best([&] { kit.call(name); }) / kRounds;
        const double b = Best([&] { lua.call(skToUtf8(name).c_str()); }) / kRounds;
        std::printf("%-28s kit %7.1f ns  (%.1f ns beyond the empty loop; target < 500 ns)  lua %6.1f ns  ratio %5.1f%s\n",
                    label, a * 1e9, (a - empty) * 1e9, b * 1e9, a / b, a < 500e-9 ? "" : "  MISSED");
    }
    const skString doc = BigDocument();
    const std::string chunk = BigChunk();
    const double load = Best([&] { LoadAndCompile(doc); });
    const double luaLoad = Best([&] { LuaLoad(chunk); });
    std::printf("%-28s kit %7.2f ms  lua %6.2f ms  ratio %5.1f (target < 5)%s\n", "load+compile 100 KB", load * 1e3,
                luaLoad * 1e3, load / luaLoad, load / luaLoad < 5 ? "" : "  MISSED");
    constexpr int kEntries = 100000;
    // Many entries to a run, so that reading the clock adds next to nothing to the time of one.
    const double entry = Best([&] { HostEntry(kit, kEntries); }) / kEntries;
    std::printf("%-28s kit %7.1f ns  (target < 2000 ns)%s\n", "host entry, 6 params -> 5", entry * 1e9,
                entry < 2e-6 ? "" : "  MISSED");
    bool stopped = false;
    // The flag keeps the outcome of the last run. It is tested with the time below, because a
    // script that ended early for another reason would look fast.
    const double runaway = Best([&] { stopped = Runaway(); });
    std::printf("%-28s %7.1f ms  (target < 200 ms)%s\n", "runaway stopped", runaway * 1e3,
                stopped && runaway < 0.2 ? "" : "  MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string option = "--benchmark_min_time=";
        // Read before Initialize, which removes the options it knows from argv. The number is
        // parsed up to the first other character, so "0.01s" gives 0.01 and one run, while "0.5"
        // keeps three.
        if (arg.rfind(option, 0) == 0 && std::strtod(arg.c_str() + option.size(), nullptr) < 0.1) g_runs = 1;
    }
    benchmark::Initialize(&argc, argv);
    // Each label is registered twice, under Kit/ and Lua/, so the two sides of a case appear
    // together. The label may differ from the function's name: HostReads calls Reads.
    for (auto [label, ours, theirs] : {std::tuple{"Loop", u"Loop", "Loop"}, std::tuple{"Calls", u"Calls", "Calls"},
                                       std::tuple{"HostReads", u"Reads", "Reads"}, std::tuple{"HostCalls", u"HostCalls", "HostCalls"},
                                       std::tuple{"DataRead", u"Data", "Data"}, std::tuple{"PathRead", u"Path", "Path"}}) {
        benchmark::RegisterBenchmark((std::string("Kit/") + label).c_str(), BM_Kit, ours)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Lua/") + label).c_str(), BM_Lua, theirs)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Kit/LoadCompile100KB", BM_LoadCompile)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Lua/Load100KB", BM_LuaLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Kit/HostEntry", BM_HostEntry);
    benchmark::RunSpecifiedBenchmarks();
    // Measures everything again with its own timer, whatever benchmarks were selected on the
    // command line.
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}
