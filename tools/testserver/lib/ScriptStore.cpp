#include "tools/testserver/lib/ScriptStore.h"

#include <fstream>
#include <sstream>

#include "platform/Text.h"
#include "platform/UniAPI.h"
#include "tools/testserver/lib/Wire.h"

namespace testserver {

namespace {

bool ReadScriptFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *out = bytes.str();
    return true;
}

}  // namespace

std::string ScriptStore::DefaultFolder() { return MORVAI_TESTSERVER_SCRIPTS; }

std::u16string HugeScriptText() {
    const std::u16string head = u"<script>\n  <!-- ";
    const std::u16string tail =
        u" -->\n  <function name=\"Main\" params=\"p\">SendReply(p);</function>\n</script>\n";
    std::u16string text = head;
    const std::u16string filler = u"huge text that only fills the body; ";
    while (text.size() + filler.size() + tail.size() <= ScriptStore::kHugeBytes) text += filler;
    text.append(ScriptStore::kHugeBytes - text.size() - tail.size(), u'.');
    return text + tail;
}

bool ScriptStore::Load(const std::string& folder, std::string* error) {
    scripts_.clear();
    announced_.clear();
    std::string index;
    if (!ReadScriptFile(folder + "/index.txt", &index)) {
        *error = "no index.txt in " + folder;
        return false;
    }
    std::istringstream lines(index);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string head;
        if (!(words >> head) || head[0] == '#') continue;
        if (head == "announce") {
            for (std::string name; words >> name;) announced_.push_back(platform::FromUtf8(name));
            continue;
        }
        if (head.back() != ':') {
            *error = "index.txt: " + line;
            return false;
        }
        head.pop_back();
        StoredScript script;
        script.name = platform::FromUtf8(head);
        for (std::string include; words >> include;) script.includes.push_back(platform::FromUtf8(include));
        if (head == "huge") {
            script.text = HugeScriptText();
        } else {
            std::string bytes;
            if (!ReadScriptFile(folder + "/" + head + ".xml", &bytes)) {
                *error = "no " + head + ".xml in " + folder;
                return false;
            }
            script.text = platform::FromUtf8(bytes);
        }
        scripts_[script.name] = std::move(script);
    }
    return true;
}

const StoredScript* ScriptStore::Find(std::u16string_view name) const {
    const auto it = scripts_.find(name);
    return it == scripts_.end() ? nullptr : &it->second;
}

std::vector<std::u16string> ScriptStore::Names() const {
    std::vector<std::u16string> names;
    for (const auto& [name, script] : scripts_) names.push_back(name);
    return names;
}

ScriptRecord ScriptStore::Record(const StoredScript& script) { return {script.name, TextCrc(script.text)}; }

std::vector<ScriptRecord> ScriptStore::IncludeRecords(const StoredScript& script) const {
    std::vector<ScriptRecord> records;
    for (const std::u16string& include : script.includes) {
        const StoredScript* found = Find(include);
        records.push_back(found ? Record(*found) : ScriptRecord{include, 0});
    }
    return records;
}

ServerMessage ScriptRun(const std::u16string& name, uint32_t id, uint32_t crc, const std::vector<ScriptRecord>& includes,
                        const ScriptPairs& pairs) {
    WireOut o(68);
    o.U8(0);
    o.Str8(name);
    o.U32(id);
    o.U32(crc);
    o.U8(static_cast<uint32_t>(includes.size()));
    for (const ScriptRecord& include : includes) {
        o.Str8(include.name);
        o.U32(include.crc);
    }
    o.U16(static_cast<uint32_t>(pairs.size()));
    for (const auto& [key, value] : pairs) {
        o.Str8(key);
        o.Str8(value);
    }
    return Finish(o, "SScriptPacket", 0);
}

ServerMessage ScriptBody(const std::u16string& name, const std::u16string& text) {
    const std::string bytes = UniAPI::ToCodePage(text);
    WireOut o(68);
    o.U8(1);
    o.Str8(name);
    o.BeginZip();
    o.Counted(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    o.EndZip();
    return Finish(o, "SScriptPacket", 1);
}

ServerMessage ScriptStop(const std::u16string& name) {
    WireOut o(68);
    o.U8(2);
    o.Str8(name);
    return Finish(o, "SScriptPacket", 2);
}

ServerMessage ScriptClear() {
    WireOut o(68);
    o.U8(3);
    return Finish(o, "SScriptPacket", 3);
}

ServerMessage ScriptPrefetch(const std::vector<ScriptRecord>& scripts) {
    WireOut o(68);
    o.U8(4);
    o.U16(static_cast<uint32_t>(scripts.size()));
    for (const ScriptRecord& script : scripts) {
        o.Str8(script.name);
        o.U32(script.crc);
    }
    return Finish(o, "SScriptPacket", 4);
}

ServerMessage ScriptBadMessage(const std::string& mode) {
    WireOut o(68);
    if (mode == "script-subtype") {
        o.U8(5);
        o.Str8(u"subtype");
        return Finish(o, "SScriptPacket", 5);
    }
    o.U8(1);
    if (mode == "script-big") {
        // One byte more than a body may inflate to.
        o.Str8(u"big");
        o.BeginZip();
        o.Counted(std::vector<uint8_t>(1048577, 'x'));
        o.EndZip();
    } else {
        // A zlib header, then bytes that are no deflate block.
        o.Str8(u"inflate");
        o.Bytes16({0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01});
    }
    return Finish(o, "SScriptPacket", 1);
}

}  // namespace testserver
