// Dialog scripts: the prefetch that answers the announcement request, the bodies the client asks
// for, the replies and ends of the runs sent, the script control lines and the run pushed after
// the first entry into the world.
#include <algorithm>
#include <cinttypes>
#include <cstdlib>

#include "platform/Text.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/ControlLine.h"

namespace testserver {

namespace {

std::string ScriptLogName(const std::u16string& name) { return platform::ToUtf8(name); }

// "crc=HEX": a CRC-32 in at most eight hexadecimal digits.
bool ParseScriptCrc(const std::string& word, uint32_t* crc) {
    if (word.rfind("crc=", 0) != 0 || word.size() < 5 || word.size() > 12) return false;
    uint32_t value = 0;
    for (size_t i = 4; i < word.size(); ++i) {
        const char c = word[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    *crc = value;
    return true;
}

}  // namespace

std::vector<TestServer::HandlerRow> TestServer::ScriptArea() { return {{kScript, &TestServer::OnScript}}; }

void TestServer::OnScript(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    const uint32_t sub = m.numbers[0];
    if (sub == 3) {
        std::vector<ScriptRecord> announced;
        for (const std::u16string& name : scripts_.Announced()) {
            if (const StoredScript* script = scripts_.Find(name)) announced.push_back(ScriptStore::Record(*script));
        }
        Send(c, ScriptPrefetch(announced));
        return;
    }
    const std::u16string& name = m.texts[0];
    if (sub == 0) {
        if (std::find(heldScripts_.begin(), heldScripts_.end(), name) != heldScripts_.end()) {
            AddLog(who + " script body " + ScriptLogName(name) + " held");
            heldScriptRequests_.emplace_back(c.id, name);
        } else if (const StoredScript* script = scripts_.Find(name)) {
            Send(c, ScriptBody(name, script->text));
        } else {
            AddLog(who + " script body " + ScriptLogName(name) + " unknown");
        }
        return;
    }
    const uint32_t id = m.numbers[1];
    const std::string run = ScriptLogName(name) + " " + std::to_string(id);
    auto& runs = c.session->scriptRuns;
    const auto sent = runs.find({name, id});
    if (sent == runs.end()) {
        AddLog(who + " script " + (sub == 1 ? "reply" : "end") + " refused: no run " + run + " was sent");
        return;
    }
    if (sub == 2) {
        runs.erase(sent);
        AddLog(who + " script end " + run);
        return;
    }
    std::string pairs;
    for (size_t i = 1; i + 1 < m.texts.size(); i += 2)
        pairs += " " + platform::ToUtf8(m.texts[i]) + "=" + platform::ToUtf8(m.texts[i + 1]);
    AddLog(who + " script reply " + run + pairs);
}

void TestServer::SendScriptRun(Connection& c, const std::u16string& name, uint32_t id, const uint32_t* crc,
                               const ScriptPairs& pairs) {
    const StoredScript* script = scripts_.Find(name);
    const uint32_t mainCrc = crc ? *crc : script ? ScriptStore::Record(*script).crc : 0;
    const std::vector<ScriptRecord> includes = script ? scripts_.IncludeRecords(*script) : std::vector<ScriptRecord>{};
    c.session->scriptRuns.insert({name, id});
    Send(c, ScriptRun(name, id, mainCrc, includes, pairs));
}

void TestServer::PushRunScript(Connection& c) {
    if (options_.runScript.empty() || runScriptPushed_) return;
    runScriptPushed_ = true;
    SendScriptRun(c, platform::FromUtf8(options_.runScript), 1, nullptr, {});
}

bool TestServer::RunScriptControl(const std::string& line) {
    ControlLine words(line);
    if (words.Verb() != "script") return false;
    std::string what;
    words.Word(&what);
    const auto refuse = [&] { AddLog("control: refused " + line); };
    if (what == "hold" || what == "release") {
        std::string word;
        if (!words.Word(&word) || !words.AtEnd()) {
            refuse();
            return true;
        }
        const std::u16string name = platform::FromUtf8(word);
        heldScripts_.erase(std::remove(heldScripts_.begin(), heldScripts_.end(), name), heldScripts_.end());
        if (what == "hold") {
            heldScripts_.push_back(name);
            AddLog("control: script " + word + " held");
            return true;
        }
        AddLog("control: script " + word + " released");
        const StoredScript* script = scripts_.Find(name);
        for (auto it = heldScriptRequests_.begin(); it != heldScriptRequests_.end();) {
            if (it->second != name) {
                ++it;
                continue;
            }
            const int id = it->first;
            it = heldScriptRequests_.erase(it);
            const auto c = std::find_if(connections_.begin(), connections_.end(), [id](const auto& each) { return each->id == id; });
            if (c != connections_.end() && script) Send(**c, ScriptBody(name, script->text));
        }
        return true;
    }
    Connection* c = Newest();
    if (!c) {
        AddLog("control without a connection: " + line);
        return true;
    }
    if (what == "run") {
        std::string word;
        uint32_t id = 0;
        if (!words.Word(&word) || !words.Number(&id)) {
            refuse();
            return true;
        }
        uint32_t crc = 0;
        const bool ownCrc = ParseScriptCrc(words.Peek(), &crc);
        if (ownCrc) words.Word(&what);
        ScriptPairs pairs;
        for (std::string pair; words.Word(&pair);) {
            const size_t equals = pair.find('=');
            if (equals == std::string::npos) {
                refuse();
                return true;
            }
            pairs.emplace_back(platform::FromUtf8(pair.substr(0, equals)), platform::FromUtf8(pair.substr(equals + 1)));
        }
        SendScriptRun(*c, platform::FromUtf8(word), id, ownCrc ? &crc : nullptr, pairs);
    } else if (what == "body" || what == "stop") {
        std::string word;
        if (!words.Word(&word) || !words.AtEnd()) {
            refuse();
            return true;
        }
        const std::u16string name = platform::FromUtf8(word);
        const StoredScript* script = scripts_.Find(name);
        if (what == "stop") {
            Send(*c, ScriptStop(name));
        } else if (script) {
            Send(*c, ScriptBody(name, script->text));
        } else {
            refuse();
        }
    } else if (what == "clear" && words.AtEnd()) {
        Send(*c, ScriptClear());
    } else if (what == "prefetch") {
        std::vector<ScriptRecord> records;
        std::vector<std::u16string> names;
        for (std::string word; words.Word(&word);) names.push_back(platform::FromUtf8(word));
        if (names.empty()) names = scripts_.Announced();
        for (const std::u16string& name : names) {
            const StoredScript* script = scripts_.Find(name);
            records.push_back(script ? ScriptStore::Record(*script) : ScriptRecord{name, 0});
        }
        Send(*c, ScriptPrefetch(records));
    } else {
        refuse();
    }
    return true;
}

}  // namespace testserver
