// A server script: the input is a main body (UTF-8), run through "Main" with run parameters and
// the host's global functions, then through the reply and the end, with small budgets, a font
// and a metadata cache for the measures and lookups, every script message recorded and the club
// check answered in-process (nothing leaves it). A headless pane manager routes a few fixed
// mouse and key events after "Main", so the dialogs a script made take input, then draws two
// frames, so that script lists call their draw handlers. Drop slots and the functions that act
// on the game take part; with no game they change nothing. Afterwards no runner, and no modal
// pane, may be left.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "app/Event.h"
#include "app/MetaDataMan.h"
#include "frontend/ClubCheck.h"
#include "fuzz/FuzzArchiveSupport.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "net/packets/CScriptPacket.h"
#include "script/ScriptHost.h"
#include "script/ScriptRunner.h"
#include "tools/worldgen/lib/FontWriter.h"
#include "tools/worldgen/lib/MetaDataWriter.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/DialogPane.h"

namespace {

// An include whose functions join every input's: a reply and a handler.
const char16_t* const kLibrary =
    u"<lib><function name=\"Echo\" params=\"p\">SendReply(p);</function>"
    u"<function name=\"OnEvent\" params=\"self, n\">return n + 1;</function></lib>";

// A face of the printable ASCII letters, each 6 wide, lines 16 high.
std::filesystem::path WriteFont() {
    const std::filesystem::path path = fuzzsupport::Scratch() / "Font.dat";
    const std::vector<uint8_t> bytes = worldgen::BuildAsciiFontArchive();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

struct ScriptWorld {
    ChangeMan changes;
    BlackHole bin;
    DATFilePool archives;
    std::unique_ptr<FontImageLib> fonts;
    std::unique_ptr<MetaDataMan> metadata;
    PaneMan panes;
    // The frame the dialogs are drawn on, so that lists call their draw handlers.
    Canvas canvas{400, 300};
    ScriptHost host;
    size_t sent = 0;
    size_t logged = 0;
    unsigned clubCalls = 0;

    ScriptWorld() {
        canvas.Create(0);
        Canvas::SetCurrent(&canvas);
        archives.Open(FontImageLib::kFontSlot, platform::FromUtf8(WriteFont().string()), true);
        fonts = std::make_unique<FontImageLib>();
        fonts->SetFace(0);
        metadata = std::make_unique<MetaDataMan>(platform::FromUtf8(fuzzsupport::Scratch().string()));
        auto* help = new MetaDataElem();
        help->SetName(u"Items");
        help->SetBlob(worldgen::BuildMetaDataBlob({{u"Sword", {u"A sharp blade.", u"Heavy."}}}));
        metadata->AddElem(help);
        skSettings settings;
        settings.stepBudget = 20000;
        settings.timeBudgetMs = 200;
        settings.maxTextLength = 65536;
        settings.textBudget = 1 << 20;
        settings.objectBudget = 1000;
        settings.maxCallDepth = 50;
        settings.maxAddedElements = 100;
        host.SetSettings(settings);
        // A button pressed from the keyboard shows its pressed look for no time.
        ModalDialogPane::SetPause([](uint32_t) {});
        ScriptHost::SetSend([this](const CScriptPacket& packet) {
            if (packet.name != u"fuzz" || packet.scriptId != 5) std::abort();
            ++sent;
        });
        ScriptRunner::SetLogSink([this](std::string_view line) {
            if (line.find('\n') != std::string_view::npos) std::abort();
            ++logged;
        });
        // Every outcome of the request in turn; only addresses for the club host get this far.
        ClubCheck::SetRequest([this](const std::string& url, size_t maxBytes, const platform::WebGetOptions&,
                                     std::string* body) {
            if (url.rfind("https://", 0) != 0 || url.size() > 255) std::abort();
            *body = std::string(maxBytes, clubCalls % 2 ? '1' : '0');
            switch (clubCalls++ % 3) {
            case 0: return platform::WebGetOutcome::Read;
            case 1: return platform::WebGetOutcome::BodyFailed;
            default: return platform::WebGetOutcome::Failed;
            }
        });
    }
};

// Clicks and keys where script dialogs usually sit: a press and release in a few places, then
// typing, Tab, Enter and Esc.
void RouteFuzzEvents(PaneMan& panes) {
    static constexpr int32_t kSpots[][2] = {{10, 10}, {45, 60}, {120, 150}, {300, 400}};
    for (const auto& spot : kSpots) {
        for (const uint8_t kind : {EventKind::MouseMove, EventKind::LeftButtonDown, EventKind::LeftButtonUp,
                                   EventKind::LeftButtonDoubleClick, EventKind::LeftButtonUp,
                                   EventKind::RightButtonDown, EventKind::RightButtonUp, EventKind::Wheel}) {
            Event event(kind);
            event.y = spot[0];
            event.x = spot[1];
            event.wheelSteps = 1;
            panes.HandleEvent(&event);
        }
    }
    Event typed(EventKind::Character);
    typed.text[0] = u'a';
    typed.textLength = 1;
    panes.HandleEvent(&typed);
    for (const uint8_t key : {uint8_t(9), uint8_t(13), uint8_t(27)}) {
        Event event(EventKind::KeyDown);
        event.key = key;
        panes.HandleEvent(&event);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptWorld* world = new ScriptWorld();
    const std::u16string text = skFromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    ScriptRunner::Params params;
    params.SetValue(u"a", u"1");
    params.SetValue(u"B", text.substr(0, 300));
    auto* runner = new ScriptRunner(u"fuzz", 5, text.c_str(), 1, &kLibrary);
    world->host.AddRunning(runner);
    runner->CallMain(&params);
    RouteFuzzEvents(world->panes);
    world->panes.DrawLayers();
    world->panes.DrawLayers();
    // A handler's call, as a dialog would make it.
    skRValueArray args;
    args.push_back(skRValue(int32_t(3)));
    skRValue result;
    runner->CallHandler(u"OnEvent", args, result);
    if (runner->GetErrorLines() > ScriptRunner::kMaxLogLines) std::abort();
    runner->End();
    world->bin.Flush();
    if (world->host.LiveCount() != 0 || world->host.RunningCount() != 0) std::abort();
    if (world->panes.TopModal() != nullptr) std::abort();
    return 0;
}
