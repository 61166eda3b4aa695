// The server's dialog scripts: the texts of a folder (tools/testserver/scripts unless a test
// brings its own) with the includes and the announced names its index gives, and the script
// messages built from them. A body travels, and its CRC is taken, in the current code page (the
// server's language).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/testserver/lib/Messages.h"

namespace testserver {

struct StoredScript {
    std::u16string name;
    std::u16string text;
    std::vector<std::u16string> includes;
};

// A script's name with the CRC of its body, as runs and prefetches name their scripts.
struct ScriptRecord {
    std::u16string name;
    uint32_t crc = 0;
};

using ScriptPairs = std::vector<std::pair<std::u16string, std::u16string>>;

class ScriptStore {
public:
    // The test world's scripts.
    static std::string DefaultFolder();
    // The bytes "huge" comes to, close to what one body message may carry.
    static constexpr size_t kHugeBytes = 1048000;

    // Reads index.txt and each script's NAME.xml (UTF-8) of the folder; "huge" is made here.
    // False with the reason when the index or a file it names cannot be read.
    bool Load(const std::string& folder, std::string* error);

    const StoredScript* Find(std::u16string_view name) const;
    const std::vector<std::u16string>& Announced() const { return announced_; }
    std::vector<std::u16string> Names() const;

    // A stored script's record: its name and the CRC of its body.
    static ScriptRecord Record(const StoredScript& script);
    // The records of the script's includes, in order; an include the store lacks gets CRC 0.
    std::vector<ScriptRecord> IncludeRecords(const StoredScript& script) const;

private:
    std::map<std::u16string, StoredScript, std::less<>> scripts_;
    std::vector<std::u16string> announced_;
};

// "huge": a script that replies with its parameters behind a comment, kHugeBytes in all.
std::u16string HugeScriptText();

// The script messages (SScriptPacket): a run (0), a body (1; the block logged by its size), a
// stop (2), a cache clear (3), a prefetch (4).
ServerMessage ScriptRun(const std::u16string& name, uint32_t id, uint32_t crc, const std::vector<ScriptRecord>& includes,
                        const ScriptPairs& pairs);
ServerMessage ScriptBody(const std::u16string& name, const std::u16string& text);
ServerMessage ScriptStop(const std::u16string& name);
ServerMessage ScriptClear();
ServerMessage ScriptPrefetch(const std::vector<ScriptRecord>& scripts);
// The bad script messages: "script-inflate" (a body that does not inflate), "script-big" (one
// that inflates past 1,048,576 bytes), "script-subtype" (sub-type 5).
ServerMessage ScriptBadMessage(const std::string& mode);

}  // namespace testserver
