// The service behind the server's scripts: the XML platform (started with the first runner, so
// start-up does not pay for it), the kit's limits from the user's settings, the tables of the
// script messages (the names whose bodies are awaited, the runs waiting for them, the running
// scripts by name), the cache of bodies, every runner alive, and the way their messages leave.
// It takes every script message the panes hand over (ScriptHook). The tables live as long as
// the host, across connections; the program empties them while its panes still exist.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/LObject.h"
#include "app/Singleton.h"
#include "frontend/ScriptHook.h"
#include "script/ScriptCache.h"
#include "simkin/skSettings.h"

class CScriptPacket;
class Config;
class SScriptPacket;
class ScriptRunner;
class skXMLPlatform;

class ScriptHost : public Singleton<ScriptHost>, public LObject, public ScriptHook {
public:
    DECLARE_CLASS_RECORD()

    // The limits come from the settings store once, here; the cache lies in the "Script" folder
    // of the application's data folder.
    ScriptHost();
    ~ScriptHost() override;

    // A script message from a pane: ScriptRunner::OnScriptPacket.
    bool TakeScript(std::unique_ptr<SScriptPacket> packet) override;

    // The kit's settings as stored: "script.precedence" ("layered" or "flat") and "script.NAME"
    // for each limit. A missing or zero number, or one above ten times its default, keeps the
    // default; the stack budget stays within kMaxStackBudget.
    static skSettings ReadSettings(const Config* config);
    static constexpr size_t kMaxStackBudget = size_t(6) << 20;

    const skSettings& GetSettings() const { return settings_; }
    // Tests and fuzzing: the settings of the runners made from now on.
    void SetSettings(const skSettings& settings) { settings_ = settings; }

    // Starts the XML platform when no runner has needed it yet.
    void StartXml();
    bool IsXmlStarted() const { return xml_ != nullptr; }

    // The running table: a name maps to at most one runner. Add refuses a name already there
    // (the runner then runs outside the table); Remove takes the entry only when it holds that
    // runner.
    bool AddRunning(ScriptRunner* runner);
    void RemoveRunning(const ScriptRunner* runner);
    ScriptRunner* FindRunning(std::u16string_view name) const;
    size_t RunningCount() const { return running_.size(); }

    // Every runner registers for its life; an ended one is handed over when there is no bin to
    // take it, and deleted by Empty.
    void Register(ScriptRunner* runner);
    void Unregister(ScriptRunner* runner);
    void KeepEnded(ScriptRunner* runner);
    size_t LiveCount() const { return live_.size(); }

    // The end of the program: the queued runs and the awaited names are dropped, the runners
    // still running are deleted without their end messages, the bin is flushed so that ended
    // runners go while the panes and the XML platform remain, then the XML platform ends. A
    // second call does nothing more.
    void Empty();

    // The cache of bodies; tests give it a data folder of their own (its "Script" folder).
    ScriptCache& Cache() { return cache_; }
    void SetDataDirectory(std::u16string_view dataDirectory);

    // The pending list: the names whose bodies were asked for and have not come, in order.
    std::vector<std::u16string>& Pending() { return pending_; }
    const std::vector<std::u16string>& Pending() const { return pending_; }
    bool IsPending(std::u16string_view name) const;
    // The queue: run messages waiting for bodies, oldest first; the host owns them.
    std::vector<std::unique_ptr<SScriptPacket>>& Queue() { return queue_; }
    const std::vector<std::unique_ptr<SScriptPacket>>& Queue() const { return queue_; }

    // Every script message leaves here. Tests record them: an empty function restores sending.
    using SendFunction = std::function<void(const CScriptPacket&)>;
    static void SetSend(SendFunction send);
    static void Send(std::unique_ptr<CScriptPacket> packet);

    // The hash of a script name: h = h * 5 + unit over its UTF-16 units, from 0.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view name) const;
    };

private:
    skSettings settings_;
    ScriptCache cache_;
    std::vector<std::u16string> pending_;
    std::vector<std::unique_ptr<SScriptPacket>> queue_;
    std::unique_ptr<skXMLPlatform> xml_;
    std::unordered_map<std::u16string, ScriptRunner*, NameHash, std::equal_to<>> running_;
    std::vector<ScriptRunner*> live_;
    std::vector<std::unique_ptr<ScriptRunner>> ended_;
};
