// One running server script: the document of its main body with the functions of its includes
// merged in, the interpreter that runs it, the script-visible objects it made, and the name and
// id under which it answers the server. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/LObject.h"
#include "app/SubjectObserver.h"
#include "simkin/skInterpreter.h"
#include "simkin/skXMLExecutable.h"

class SScriptPacket;
class Scriptable;

class ScriptRunner : public SubjectObserver, public LObject, public skXMLExecutable {
public:
    DECLARE_CLASS_RECORD()

    static constexpr size_t kMaxName = 255;
    // Error lines, and trace lines, one runner writes at most: a failing draw handler or a
    // tracing loop cannot flood the log.
    static constexpr int kMaxLogLines = 20;

    // The parameters of a run and of a reply: keys and values in unsigned code-unit order, a
    // prefix before the longer text (so "B" comes before "a").
    class Params {
    public:
        Params() = default;
        virtual ~Params() = default;
        Params(const Params&) = default;
        Params& operator=(const Params&) = default;

        // Replaces any earlier value of the key.
        void SetValue(std::u16string_view key, std::u16string_view value);
        // Null when the key has no entry.
        const char16_t* GetValue(std::u16string_view key) const;
        void ResetValue(std::u16string_view key);
        void ResetValues() { entries_.clear(); }
        size_t Count() const { return entries_.size(); }

        using Map = std::map<std::u16string, std::u16string, std::less<>>;
        Map::const_iterator begin() const { return entries_.begin(); }
        Map::const_iterator end() const { return entries_.end(); }

    private:
        Map entries_;
    };

    // The server's script messages, with the host's tables (see ScriptHost): a run starts when
    // its bodies are in the cache and no body is awaited, else it waits in the queue; a body is
    // cached and releases the runs it completes; a stop ends a running script; a clear empties
    // the cache; a prefetch asks for the bodies missing. Always true: every message is handled.
    static bool OnScriptPacket(std::unique_ptr<SScriptPacket> packet);
    // The cached text of the name when it has the CRC; nothing when it misses.
    static std::optional<std::u16string> ReadCachedScript(std::u16string_view name, uint32_t crc);
    static void WriteCachedScript(std::u16string_view name, std::u16string_view text);
    static void ClearScriptCache();
    // Builds the runner of a run whose bodies are there (a missing one counts as an empty
    // document), enters it in the running table (a name already running stays there and the new
    // runner runs outside it) and calls its "Main" with the run's parameters.
    static void StartScript(const SScriptPacket& run);

    // Compiles the texts (a null text counts as an empty one) inside the runner's interpreter. A
    // body that does not parse ends the loading there; what was loaded before it stays.
    ScriptRunner(std::u16string_view name, uint32_t id, const char16_t* mainText, int includeCount,
                 const char16_t* const* includeTexts);
    ~ScriptRunner() override;

    // Runs "Main" with an S_Params holding a copy of params (an empty one for null).
    void CallMain(const Params* params);
    // Sends a reply with the pairs in key order, each text cut to kMaxName. A reply that does
    // not fit one client message is not sent: false, and the replied flag stays as it was.
    bool SendReply(const Params* params);
    // Leaves the running table (only when it holds this runner), sends the end message unless
    // a reply went, and hands the runner to the bin. Only the first call acts.
    void End();
    // Takes object out of the objects list when it is there; the caller then owns it.
    void RemoveScriptable(Scriptable* object);
    // Scriptable's constructor: the runner owns every object made for it.
    void AddScriptable(Scriptable* object);
    // Deletes the objects made after the first count, newest first.
    void DeleteObjectsFrom(size_t count);

    // 'MPqu' (the player leaves the game) ends the script.
    void OnNotify(SubjectObserver* subject, Message* message) override;
    // "curCanvas": a new S_Canvas at every read.
    bool getValue(const skString& name, const skString& attribute, skRValue& value) override;
    // The global script functions, then the script's own. A script error ends the call with
    // false and one log line; the runner stays as it was.
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;
    // A host event's call of a script handler: as method, and the host goes on whatever the
    // handler did.
    bool CallHandler(const skString& name, skRValueArray& args, skRValue& result);

    const std::u16string& GetName() const { return name_; }
    uint32_t GetId() const { return id_; }
    bool HasReplied() const { return replied_; }
    bool IsEnded() const { return ended_; }
    skInterpreter& GetInterpreter() { return *interpreter_; }
    const std::vector<Scriptable*>& GetObjects() const { return objects_; }
    int GetErrorLines() const { return errorLines_; }

    // One line on standard error and in the interface trace, "script error NAME " and the
    // error's text, control characters escaped (the name comes from the server); at most
    // kMaxLogLines per runner. The kit's trace writes "script trace NAME TEXT" the same way.
    void LogError(std::u16string_view text);
    // Fuzzing: the lines go to the sink instead; an empty function restores the log and trace.
    using LogSink = std::function<void(std::string_view line)>;
    static void SetLogSink(LogSink sink);
    // A server's text for a log or trace line: control characters written as \uXXXX, the
    // backslash doubled.
    static std::string EscapedForLog(std::u16string_view text);

private:
    void Load(const char16_t* mainText, int includeCount, const char16_t* const* includeTexts);
    void SendEnd();

    std::u16string name_;
    uint32_t id_ = 0;
    std::unique_ptr<skInterpreter> interpreter_;
    std::vector<Scriptable*> objects_;
    bool replied_ = false;
    bool ended_ = false;
    bool destroying_ = false;
    int errorLines_ = 0;
    int traceLines_ = 0;
};
