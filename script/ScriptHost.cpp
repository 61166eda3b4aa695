/*
 * Holds what the script messages share and decides when runners die. A runner enters live_ through
 * Register and leaves through Unregister, which also clears its entry in the table of names; that
 * table never owns a runner. Empty takes everything down in a fixed order with the XML platform
 * last, and the destructor runs it as well.
 */
#include "script/ScriptHost.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/RegistryConfig.h"
#include "net/packets/CScriptPacket.h"
#include "net/packets/SScriptPacket.h"
#include "script/ScriptRunner.h"
#include "simkin/skXMLPlatform.h"

DEFINE_CLASS_RECORD(ScriptHost, LObject)

namespace {

// A static inside a function is made on first use, so SetSend and Send work without a host.
ScriptHost::SendFunction& ReplacedSend() {
    static ScriptHost::SendFunction send;
    return send;
}

// A stored limit replaces the default only when it is a sensible one.
template <typename T>
void ReadHostLimit(const Config& config, std::u16string_view name, T& field) {
    const std::optional<uint32_t> stored = config.ReadUserNumber(u"script." + std::u16string(name));
    // The field still holds its default here, so a default of 100 accepts 1 to 1000.
    if (!stored || *stored == 0 || uint64_t(*stored) > uint64_t(field) * 10) return;
    field = static_cast<T>(*stored);
}

}  // namespace

ScriptHost::ScriptHost() : settings_(ReadSettings(Config::Instance())) {
    // Without a program folder (an application not started) the data folder would be the
    // file system's root: the cache then keeps its bodies in memory only.
    if (const Application* app = Application::Instance(); app && app->GetProgramDirectory()[0]) {
        char16_t data[4096];
        app->GetDataDirectory(data, std::size(data));
        SetDataDirectory(data);
    }
}

ScriptHost::~ScriptHost() {
    // A host that goes while installed takes itself out: no pane may hand it a message later.
    ScriptHook::Uninstall(this);
    Empty();
}

bool ScriptHost::TakeScript(std::unique_ptr<SScriptPacket> packet) {
    return ScriptRunner::OnScriptPacket(std::move(packet));
}

void ScriptHost::SetDataDirectory(std::u16string_view dataDirectory) {
    // An empty directory stays empty; adding the suffix would name a folder at the root.
    cache_.SetFolder(dataDirectory.empty() ? std::u16string() : std::u16string(dataDirectory) + u"\\Script");
}

bool ScriptHost::IsPending(std::u16string_view name) const {
    return std::find(pending_.begin(), pending_.end(), name) != pending_.end();
}

skSettings ScriptHost::ReadSettings(const Config* config) {
    skSettings s;
    if (!config) return s;
    // Only "flat" selects flat; other stored text means layered, and no entry keeps the default.
    if (const std::optional<std::u16string> order = config->ReadUserText(u"script.precedence"))
        s.precedence = *order == u"flat" ? skPrecedence::Flat : skPrecedence::Layered;
    ReadHostLimit(*config, u"maxCallDepth", s.maxCallDepth);
    ReadHostLimit(*config, u"maxNesting", s.maxNesting);
    ReadHostLimit(*config, u"stepBudget", s.stepBudget);
    ReadHostLimit(*config, u"timeBudgetMs", s.timeBudgetMs);
    ReadHostLimit(*config, u"maxTextLength", s.maxTextLength);
    ReadHostLimit(*config, u"maxAddedElements", s.maxAddedElements);
    ReadHostLimit(*config, u"textBudget", s.textBudget);
    ReadHostLimit(*config, u"objectBudget", s.objectBudget);
    ReadHostLimit(*config, u"xmlEntityLimit", s.xmlEntityLimit);
    ReadHostLimit(*config, u"stackBudget", s.stackBudget);
    // The main thread's stack is 8 MiB: the scripts leave room for the frames below them.
    s.stackBudget = std::min(s.stackBudget, kMaxStackBudget);
    return s;
}

void ScriptHost::StartXml() {
    if (!xml_) xml_ = std::make_unique<skXMLPlatform>();
}

size_t ScriptHost::NameHash::operator()(std::u16string_view name) const {
    size_t h = 0;
    // "ab" gives 97 * 5 + 98 = 583.
    for (const char16_t c : name) h = h * 5 + c;
    return h;
}

bool ScriptHost::AddRunning(ScriptRunner* runner) {
    // An entry already there is left alone, and the false return tells the caller so.
    return running_.try_emplace(std::u16string(runner->GetName()), runner).second;
}

void ScriptHost::RemoveRunning(const ScriptRunner* runner) {
    const auto it = running_.find(runner->GetName());
    // A runner refused by AddRunning has the same name as the one in the table; without the
    // pointer test its end would remove the other's entry.
    if (it != running_.end() && it->second == runner) running_.erase(it);
}

ScriptRunner* ScriptHost::FindRunning(std::u16string_view name) const {
    // The transparent hash lets the view be looked up without building a string.
    const auto it = running_.find(name);
    return it == running_.end() ? nullptr : it->second;
}

void ScriptHost::Register(ScriptRunner* runner) { live_.push_back(runner); }

void ScriptHost::Unregister(ScriptRunner* runner) {
    // The name goes first, so FindRunning cannot return a runner that is gone.
    RemoveRunning(runner);
    live_.erase(std::remove(live_.begin(), live_.end(), runner), live_.end());
}

void ScriptHost::KeepEnded(ScriptRunner* runner) { ended_.emplace_back(runner); }

void ScriptHost::Empty() {
    queue_.clear();
    pending_.clear();
    // Deleting a runner unregisters it, so the list is searched afresh each time.
    for (;;) {
        // Ended runners are passed over: they belong to the bin or to ended_, and deleting them
        // here would delete them twice.
        const auto running = std::find_if(live_.begin(), live_.end(), [](const ScriptRunner* r) { return !r->IsEnded(); });
        if (running == live_.end()) break;
        delete *running;
    }
    if (BlackHole* bin = BlackHole::Instance()) bin->Flush();
    // These runners unregister as they are deleted, so the tables must still be usable.
    ended_.clear();
    running_.clear();
    xml_.reset();
}

void ScriptHost::SetSend(SendFunction send) { ReplacedSend() = std::move(send); }

void ScriptHost::Send(std::unique_ptr<CScriptPacket> packet) {
    // An empty function tests false, which is how sending is restored.
    if (const SendFunction& send = ReplacedSend()) {
        // The replacement only borrows the packet, which is freed on return.
        send(*packet);
        return;
    }
    // The pointer gives up the packet before Send runs, so it is not deleted here.
    packet.release()->Send();
}
