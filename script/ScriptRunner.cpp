#include "script/ScriptRunner.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <xercesc/sax/SAXParseException.hpp>

#include "app/BlackHole.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "graphics/Canvas.h"
#include "net/Socket.h"
#include "net/packets/CScriptPacket.h"
#include "script/ScriptDataObjects.h"
#include "script/ScriptGlobals.h"
#include "script/ScriptHost.h"
#include "script/Scriptable.h"
#include "simkin/skException.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(ScriptRunner, LObject)

namespace {

// Set while the refusal of a failed nested call travels up: the calling script sees it as a
// runtime error ("method not found"), which is the same error and is not logged again.
thread_local bool t_refusalRising = false;

}  // namespace

// Control characters of a server's text written visibly, so that a name or a message cannot
// start a line of its own in the log or the trace; the backslash is doubled to stay unambiguous.
std::string ScriptRunner::EscapedForLog(std::u16string_view text) {
    std::u16string kept;
    kept.reserve(text.size());
    for (const char16_t c : text) {
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
        if (c == u'\\') {
            kept += u"\\\\";
        } else if (control) {
            static constexpr char kHex[] = "0123456789abcdef";
            kept += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4) kept += static_cast<char16_t>(kHex[(c >> shift) & 0xF]);
        } else {
            kept += c;
        }
    }
    return skToUtf8(kept);
}

namespace {

std::string SaxText(const xercesc::SAXParseException& e) {
    const XMLCh* where = e.getSystemId();
    const XMLCh* what = e.getMessage();
    return skToUtf8(where ? where : u"") + ":" + std::to_string(e.getLineNumber()) + ": " + skToUtf8(what ? what : u"");
}

// An error a host function raised has no script location: the function's name stands for it.
std::u16string ErrorText(const skString& called, const skException& e) {
    return e.located() ? skFromUtf8(e.what()) : called + u": " + e.message();
}

ScriptRunner::LogSink& ReplacedLogSink() {
    static ScriptRunner::LogSink sink;
    return sink;
}

// A traced text may be as long as any script text: the log keeps its start.
constexpr size_t kMaxLoggedUnits = 1024;

void WriteScriptLine(const char* kind, std::u16string_view name, std::u16string_view text) {
    if (text.size() > kMaxLoggedUnits) text = text.substr(0, kMaxLoggedUnits);
    const std::string line =
        std::string("script ") + kind + " " + ScriptRunner::EscapedForLog(name) + " " + ScriptRunner::EscapedForLog(text);
    if (const ScriptRunner::LogSink& sink = ReplacedLogSink()) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    UITrace::Record(line);
}

}  // namespace

void ScriptRunner::Params::SetValue(std::u16string_view key, std::u16string_view value) {
    entries_.insert_or_assign(std::u16string(key), std::u16string(value));
}

const char16_t* ScriptRunner::Params::GetValue(std::u16string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.c_str();
}

void ScriptRunner::Params::ResetValue(std::u16string_view key) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
}

ScriptRunner::ScriptRunner(std::u16string_view name, uint32_t id, const char16_t* mainText, int includeCount,
                           const char16_t* const* includeTexts)
    : name_(name.substr(0, kMaxName)), id_(id) {
    ScriptHost* host = ScriptHost::Instance();
    interpreter_ = std::make_unique<skInterpreter>(host ? host->GetSettings() : skSettings{});
    interpreter_->setTraceSink([this](const skString& text) {
        if (traceLines_ >= kMaxLogLines) return;
        ++traceLines_;
        WriteScriptLine("trace", name_, text);
    });
    if (host) {
        host->Register(this);
        host->StartXml();
    }
    Load(mainText, includeCount, includeTexts);
    // Either side's end drops the registration. A front-end script has no map screen to hear.
    if (MapPane* map = MapPane::Instance()) map->Attach(this, MapPane::kQuitNotice, 0);
}

ScriptRunner::~ScriptRunner() {
    // An object deleted here may take another out of the list (or add one): the list is walked
    // by position and each entry cleared before its object goes.
    destroying_ = true;
    for (size_t i = 0; i < objects_.size(); ++i) {
        Scriptable* object = objects_[i];
        objects_[i] = nullptr;
        delete object;
    }
    objects_.clear();
    interpreter_.reset();
    // The map screen's registration goes with the SubjectObserver base (attached with keep 0).
    if (ScriptHost* host = ScriptHost::Instance()) host->Unregister(this);
}

void ScriptRunner::Load(const char16_t* mainText, int includeCount, const char16_t* const* includeTexts) {
    skInterpreterScope scope(interpreter_.get());
    interpreter_->addGlobalVariable(u"client", skRValue(this, false));
    if (ScriptHost* host = ScriptHost::Instance(); !host || !host->IsXmlStarted()) return;
    try {
        load(u"Script", mainText ? mainText : u"");
        for (int i = 0; i < includeCount; ++i) {
            skXMLExecutable include;
            include.load(u"Script", includeTexts && includeTexts[i] ? includeTexts[i] : u"");
            appendFunctionsOf(include);
        }
    } catch (const xercesc::SAXParseException& e) {
        LogError(skFromUtf8(SaxText(e)));
    } catch (const std::exception& e) {
        LogError(skFromUtf8(e.what()));
    }
}

void ScriptRunner::AddScriptable(Scriptable* object) { objects_.push_back(object); }

void ScriptRunner::DeleteObjectsFrom(size_t count) {
    while (objects_.size() > count) {
        Scriptable* object = objects_.back();
        objects_.pop_back();
        delete object;
    }
}

void ScriptRunner::RemoveScriptable(Scriptable* object) {
    const auto it = std::find(objects_.begin(), objects_.end(), object);
    if (it == objects_.end()) return;
    // While the runner deletes its objects, positions must stay where they are.
    if (destroying_)
        *it = nullptr;
    else
        objects_.erase(it);
}

void ScriptRunner::CallMain(const Params* params) {
    skRValueArray args;
    args.push_back(skRValue(new S_Params(this, params), false));
    skRValue result;
    method(u"Main", args, result);
}

bool ScriptRunner::SendReply(const Params* params) {
    auto packet = std::make_unique<CScriptPacket>();
    packet->subType = CScriptPacket::kAnswer;
    packet->name = name_;
    packet->scriptId = id_;
    if (params) {
        for (const auto& [key, value] : *params)
            packet->pairs.push_back({key.substr(0, kMaxName), value.substr(0, kMaxName)});
    }
    // A message longer than the socket takes would be dropped unseen after the replied flag
    // was set: the server would wait for an end that never comes.
    uint8_t encoded[Socket::kEncodeAreaSize];
    uint32_t length = sizeof encoded;
    if (!packet->Encode(encoded, &length)) return false;
    replied_ = true;
    ScriptHost::Send(std::move(packet));
    return true;
}

void ScriptRunner::SendEnd() {
    auto packet = std::make_unique<CScriptPacket>();
    packet->subType = CScriptPacket::kEnded;
    packet->name = name_;
    packet->scriptId = id_;
    ScriptHost::Send(std::move(packet));
}

void ScriptRunner::End() {
    if (ended_) return;
    ended_ = true;
    ScriptHost* host = ScriptHost::Instance();
    // A second run of a running name ran outside the table: the first keeps its entry.
    if (host) host->RemoveRunning(this);
    if (!replied_) SendEnd();
    if (BlackHole* bin = BlackHole::Instance())
        bin->Put(this);
    else if (host)
        host->KeepEnded(this);
}

void ScriptRunner::OnNotify(SubjectObserver* subject, Message* message) {
    if (message && message->code == MapPane::kQuitNotice) {
        End();
        return;
    }
    SubjectObserver::OnNotify(subject, message);
}

bool ScriptRunner::getValue(const skString& name, const skString& attribute, skRValue& value) {
    if (name == u"curCanvas" && attribute.empty()) {
        skInterpreter::charge(0, 1);
        value = skRValue(new S_Canvas(this, Canvas::GetCurrent()), false);
        return true;
    }
    return skXMLExecutable::getValue(name, attribute, value);
}

bool ScriptRunner::method(const skString& name, skRValueArray& args, skRValue& result) {
    skInterpreterScope scope(interpreter_.get());
    t_refusalRising = false;
    const skRValue preset = result;
    try {
        if (ScriptGlobals::Call(*this, name, args, result)) return true;
        return skXMLExecutable::method(name, args, result);
    } catch (const xercesc::SAXParseException& e) {
        LogError(skFromUtf8(SaxText(e)));
    } catch (const skRuntimeException& e) {
        // The refusal of a nested call that has logged its own error already.
        if (!(t_refusalRising && e.kind() == skErrorKind::Unknown)) LogError(ErrorText(name, e));
    } catch (const skException& e) {
        LogError(ErrorText(name, e));
    } catch (const std::exception& e) {
        LogError(skFromUtf8(e.what()));
    }
    result = preset;
    t_refusalRising = true;
    return false;
}

bool ScriptRunner::CallHandler(const skString& name, skRValueArray& args, skRValue& result) {
    const bool done = method(name, args, result);
    // The host goes on after a failed handler: no refusal is on its way up.
    t_refusalRising = false;
    return done;
}

void ScriptRunner::SetLogSink(LogSink sink) { ReplacedLogSink() = std::move(sink); }

void ScriptRunner::LogError(std::u16string_view text) {
    if (errorLines_ >= kMaxLogLines) return;
    ++errorLines_;
    WriteScriptLine("error", name_, text);
}
