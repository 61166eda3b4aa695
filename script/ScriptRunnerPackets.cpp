// The script messages of the server and the cache of bodies: ScriptRunner's static side, over
// the host's tables.
#include <algorithm>
#include <map>
#include <utility>

#include "net/packets/CScriptPacket.h"
#include "net/packets/SScriptPacket.h"
#include "script/ScriptHost.h"
#include "script/ScriptRunner.h"

namespace {

// Asks for the body of the name; the caller keeps the pending list.
void AskForScriptBody(std::u16string_view name) {
    auto packet = std::make_unique<CScriptPacket>();
    packet->subType = CScriptPacket::kAsk;
    packet->name = name.substr(0, ScriptRunner::kMaxName);
    ScriptHost::Send(std::move(packet));
}

// What the cache answered for one message: a record named again in the same message is not read
// (and inflated) again.
class ScriptLookups {
public:
    bool IsCached(std::u16string_view name, uint32_t crc) {
        const auto key = std::make_pair(std::u16string(name), crc);
        const auto it = seen_.find(key);
        if (it != seen_.end()) return it->second;
        const bool cached = ScriptRunner::ReadCachedScript(name, crc).has_value();
        seen_.emplace(key, cached);
        return cached;
    }

private:
    std::map<std::pair<std::u16string, uint32_t>, bool> seen_;
};

// A name whose body is neither awaited nor in the cache with that CRC is asked for and awaited.
void AskUnlessAwaitedOrCached(ScriptHost& host, ScriptLookups& lookups, std::u16string_view name, uint32_t crc) {
    if (host.IsPending(name) || lookups.IsCached(name, crc)) return;
    AskForScriptBody(name);
    host.Pending().emplace_back(name);
}

bool WaitsForABody(const ScriptHost& host, const SScriptPacket& run) {
    if (host.IsPending(run.name)) return true;
    return std::any_of(run.scripts.begin(), run.scripts.end(),
                       [&](const SScriptPacket::Script& include) { return host.IsPending(include.name); });
}

void OnScriptRun(ScriptHost& host, std::unique_ptr<SScriptPacket> run) {
    ScriptLookups lookups;
    for (const SScriptPacket::Script& include : run->scripts)
        AskUnlessAwaitedOrCached(host, lookups, include.name, include.crc);
    const bool cached = lookups.IsCached(run->name, run->crc);
    if (cached && host.Pending().empty()) {
        ScriptRunner::StartScript(*run);
        return;
    }
    if (!cached && !host.IsPending(run->name)) {
        AskForScriptBody(run->name);
        host.Pending().push_back(run->name);
    }
    host.Queue().push_back(std::move(run));
}

void OnScriptBody(ScriptHost& host, const SScriptPacket& body) {
    std::vector<std::u16string>& pending = host.Pending();
    const size_t k = static_cast<size_t>(std::find(pending.begin(), pending.end(), body.name) - pending.begin());
    // The names asked for before the arrived one go to the back, asked for again: their bodies
    // were passed over on the way.
    for (size_t i = k; i-- > 0;) {
        AskForScriptBody(pending[i]);
        std::u16string name = pending[i];
        pending.erase(pending.begin() + static_cast<ptrdiff_t>(i));
        pending.push_back(std::move(name));
    }
    if (k < pending.size()) pending.erase(pending.begin());
    ScriptRunner::WriteCachedScript(body.name, body.text);
    // Newest first. A started run may start or end other scripts, so the position is checked
    // against the queue as it is after each start.
    std::vector<std::unique_ptr<SScriptPacket>>& queue = host.Queue();
    for (size_t i = queue.size(); i-- > 0;) {
        if (i >= queue.size() || WaitsForABody(host, *queue[i])) continue;
        std::unique_ptr<SScriptPacket> run = std::move(queue[i]);
        queue.erase(queue.begin() + static_cast<ptrdiff_t>(i));
        ScriptRunner::StartScript(*run);
    }
}

}  // namespace

bool ScriptRunner::OnScriptPacket(std::unique_ptr<SScriptPacket> packet) {
    ScriptHost* host = ScriptHost::Instance();
    if (!host || !packet) return true;
    switch (packet->subType) {
    case SScriptPacket::kRun:
        OnScriptRun(*host, std::move(packet));
        break;
    case SScriptPacket::kText:
        OnScriptBody(*host, *packet);
        break;
    case SScriptPacket::kStop:
        if (ScriptRunner* runner = host->FindRunning(packet->name)) runner->End();
        break;
    case SScriptPacket::kClear:
        ClearScriptCache();
        break;
    case SScriptPacket::kAnnounce: {
        ScriptLookups lookups;
        for (const SScriptPacket::Script& script : packet->scripts)
            AskUnlessAwaitedOrCached(*host, lookups, script.name, script.crc);
        break;
    }
    default:
        break;
    }
    return true;
}

std::optional<std::u16string> ScriptRunner::ReadCachedScript(std::u16string_view name, uint32_t crc) {
    ScriptHost* host = ScriptHost::Instance();
    return host ? host->Cache().Read(name, crc) : std::nullopt;
}

void ScriptRunner::WriteCachedScript(std::u16string_view name, std::u16string_view text) {
    if (ScriptHost* host = ScriptHost::Instance()) host->Cache().Write(name, text);
}

void ScriptRunner::ClearScriptCache() {
    if (ScriptHost* host = ScriptHost::Instance()) host->Cache().Clear();
}

void ScriptRunner::StartScript(const SScriptPacket& run) {
    ScriptHost* host = ScriptHost::Instance();
    if (!host) return;
    const std::optional<std::u16string> main = ReadCachedScript(run.name, run.crc);
    std::vector<std::optional<std::u16string>> includes;
    includes.reserve(run.scripts.size());
    for (const SScriptPacket::Script& include : run.scripts) includes.push_back(ReadCachedScript(include.name, include.crc));
    std::vector<const char16_t*> includeTexts;
    includeTexts.reserve(includes.size());
    for (const std::optional<std::u16string>& text : includes) includeTexts.push_back(text ? text->c_str() : nullptr);
    Params params;
    for (const SScriptPacket::Pair& pair : run.pairs) params.SetValue(pair.key, pair.value);
    auto* runner = new ScriptRunner(run.name, run.scriptId, main ? main->c_str() : nullptr,
                                    static_cast<int>(includeTexts.size()), includeTexts.data());
    host->AddRunning(runner);
    runner->CallMain(&params);
}
