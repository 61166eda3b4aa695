#include "tests/script/ScriptRig.h"

#include <fstream>
#include <sstream>

#include "app/UITrace.h"
#include "net/packets/CScriptPacket.h"
#include "platform/Text.h"
#include "simkin/skString.h"
#include "tests/support/HandFont.h"
#include "tools/worldgen/lib/ArchiveWriter.h"

namespace scripttest {

namespace {

std::string ScriptFile(const std::string& file) {
    std::ifstream in(std::string(MORVAI_TEST_SCRIPTS) + "/" + file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

std::u16string ScriptText(const std::string& name) {
    const std::string bytes = ScriptFile(name + ".xml");
    EXPECT_FALSE(bytes.empty()) << "no script " << name;
    return skFromUtf8(bytes);
}

std::vector<std::string> IncludesOf(const std::string& name) {
    std::istringstream index(ScriptFile("index.txt"));
    std::string line;
    while (std::getline(index, line)) {
        if (line.rfind(name + ":", 0) != 0) continue;
        std::istringstream rest(line.substr(name.size() + 1));
        std::vector<std::string> includes;
        for (std::string include; rest >> include;) includes.push_back(include);
        return includes;
    }
    ADD_FAILURE() << "the index does not name " << name;
    return {};
}

std::string Describe(const CScriptPacket& packet) {
    std::string line = packet.subType == CScriptPacket::kAnswer ? "reply"
                       : packet.subType == CScriptPacket::kEnded ? "end"
                                                                  : "other";
    line += " " + skToUtf8(packet.name) + " " + std::to_string(packet.scriptId);
    for (const CScriptPacket::Pair& pair : packet.pairs) line += " " + skToUtf8(pair.key) + "=" + skToUtf8(pair.value);
    return line;
}

HandFontService::HandFontService() {
    worldgen::ArchiveWriter font;
    font.Add("Face0.fnt", handfont::Entry());
    font.WriteTo(dir.Join("Font.dat"));
    EXPECT_TRUE(archives.Open(FontImageLib::kFontSlot, platform::FromUtf8(dir.Join("Font.dat")), true));
    fonts = std::make_unique<FontImageLib>();
    fonts->SetFace(0);
}

ScriptRig::ScriptRig() {
    UITrace::Enable(true);
    UITrace::Take();
    ScriptHost::SetSend([this](const CScriptPacket& packet) { sent.push_back(Describe(packet)); });
}

ScriptRig::~ScriptRig() {
    ScriptHost::SetSend(nullptr);
    UITrace::Enable(false);
}

ScriptRunner* MakeRunner(const std::u16string& main, const std::vector<std::u16string>& includes,
                         std::u16string_view name, uint32_t id) {
    std::vector<const char16_t*> texts;
    for (const std::u16string& text : includes) texts.push_back(text.c_str());
    return new ScriptRunner(name, id, main.c_str(), static_cast<int>(texts.size()), texts.data());
}

ScriptRunner* ScriptRig::Start(const std::string& name, uint32_t id, const ScriptRunner::Params* params) {
    std::vector<std::u16string> includes;
    for (const std::string& include : IncludesOf(name)) includes.push_back(ScriptText(include));
    ScriptRunner* runner = MakeRunner(ScriptText(name), includes, skFromUtf8(name), id);
    host.AddRunning(runner);
    runner->CallMain(params);
    return runner;
}

std::vector<std::string> ScriptRig::TakeSent() {
    std::vector<std::string> out;
    out.swap(sent);
    return out;
}

std::vector<std::string> ScriptRig::TakeErrors() {
    std::vector<std::string> errors;
    for (std::string& line : UITrace::Take())
        if (line.rfind("script error ", 0) == 0) errors.push_back(std::move(line));
    return errors;
}

}  // namespace scripttest
