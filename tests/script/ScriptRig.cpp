/*
 * Runs a ScriptHost without a network and turns what it does into plain strings that tests can
 * compare. Outgoing packets pass through the send hook into Describe and collect in sent; incoming
 * server messages are decoded into an SScriptPacket and handed to TakeScript. The hook and the
 * trace switch are static, shared by the whole process, so the rig's constructor sets them and its
 * destructor resets them. A test of the cache has to choose its folder before it delivers
 * messages, since the host and the file helpers both follow that choice.
 */
#include "tests/script/ScriptRig.h"

#include <algorithm>
#include <filesystem>

#include "app/UITrace.h"
#include "net/packets/CScriptPacket.h"
#include "net/packets/SScriptPacket.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"
#include "simkin/skString.h"
#include "tests/support/HandFont.h"
#include "tools/worldgen/lib/ArchiveWriter.h"

namespace scripttest {

const testserver::ScriptStore& Store() {
    // Loaded on the first call and kept for the whole process. A failed load is reported only in
    // the test that made that call; later callers get the same store back.
    static const testserver::ScriptStore store = [] {
        testserver::ScriptStore loaded;
        std::string error;
        EXPECT_TRUE(loaded.Load(MORVAI_TEST_SCRIPTS, &error)) << error;
        return loaded;
    }();
    return store;
}

std::u16string ScriptText(const std::string& name) {
    const testserver::StoredScript* script = Store().Find(skFromUtf8(name));
    // The failure is not fatal: the caller goes on with an empty text.
    EXPECT_NE(script, nullptr) << "no script " << name;
    return script ? script->text : std::u16string();
}

std::vector<std::string> IncludesOf(const std::string& name) {
    std::vector<std::string> includes;
    const testserver::StoredScript* script = Store().Find(skFromUtf8(name));
    if (!script) {
        ADD_FAILURE() << "the index does not name " << name;
        return includes;
    }
    for (const std::u16string& include : script->includes) includes.push_back(skToUtf8(include));
    return includes;
}

std::string Describe(const CScriptPacket& packet) {
    // An ask is described by its name alone, without the id and pairs that the other kinds print.
    if (packet.subType == CScriptPacket::kAsk) return "ask " + skToUtf8(packet.name);
    std::string line = packet.subType == CScriptPacket::kAnswer ? "reply"
                       : packet.subType == CScriptPacket::kEnded ? "end"
                                                                  : "other";
    line += " " + skToUtf8(packet.name) + " " + std::to_string(packet.scriptId);
    for (const CScriptPacket::Pair& pair : packet.pairs) line += " " + skToUtf8(pair.key) + "=" + skToUtf8(pair.value);
    return line;
}

// The archive is built in a temporary folder and has to be written out before Open can find it.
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
    // Discards lines left in the trace by earlier code, so that TakeErrors reports only this
    // test's.
    UITrace::Take();
    ScriptHost::SetSend([this](const CScriptPacket& packet) { sent.push_back(Describe(packet)); });
}

ScriptRig::~ScriptRig() {
    // The hook captures this. The vector sent is declared after host and so destroyed before it;
    // with the hook still set, a message from the host's destructor would be pushed into a dead
    // vector.
    ScriptHost::SetSend(nullptr);
    UITrace::Enable(false);
}

ScriptRunner* MakeRunner(const std::u16string& main, const std::vector<std::u16string>& includes,
                         std::u16string_view name, uint32_t id) {
    // These pointers borrow the caller's strings, and the array itself is gone when this function
    // returns.
    std::vector<const char16_t*> texts;
    for (const std::u16string& text : includes) texts.push_back(text.c_str());
    return new ScriptRunner(name, id, main.c_str(), static_cast<int>(texts.size()), texts.data());
}

ScriptRunner* ScriptRig::Start(const std::string& name, uint32_t id, const ScriptRunner::Params* params) {
    std::vector<std::u16string> includes;
    for (const std::string& include : IncludesOf(name)) includes.push_back(ScriptText(include));
    ScriptRunner* runner = MakeRunner(ScriptText(name), includes, skFromUtf8(name), id);
    // Entered before Main is called, so the table is settled by the time the script's code runs.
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
    // The prefix has to stand at the very start of the line; the same words further in do not
    // count.
    for (std::string& line : UITrace::Take())
        if (line.rfind("script error ", 0) == 0) errors.push_back(std::move(line));
    return errors;
}

MessageRig::MessageRig() {
    UniAPI::SetCurrentCodePage(437);
    UseFolder("program");
}

// Keeps three things in step: the folder name that CachePath and ScriptFolder build on, the
// directory on disk and the host's data directory. The Script folder inside it is not made here.
void MessageRig::UseFolder(const std::string& relative) {
    folder = relative;
    dir.MakeDir(relative);
    host.SetDataDirectory(dir.WJoin(relative));
}

void MessageRig::Deliver(const testserver::ServerMessage& message) {
    auto packet = std::make_unique<SScriptPacket>();
    // A message that does not decode ends Deliver here, and the host never sees it.
    ASSERT_TRUE(packet->Decode(message.payload.data(), static_cast<uint32_t>(message.payload.size()))) << message.line;
    EXPECT_TRUE(host.TakeScript(std::move(packet)));
}

std::vector<std::string> MessageRig::ScriptFolder() const {
    std::vector<std::string> names;
    // With the error code, a missing Script folder gives an empty list instead of an exception.
    std::error_code error;
    // A link to a directory is listed without the slash, since is_directory alone would follow it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Join(folder + "/Script"), error))
        names.push_back(entry.path().filename().string() + (entry.is_directory() && !entry.is_symlink() ? "/" : ""));
    // Directory iteration has no fixed order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> MessageRig::Pending() const {
    std::vector<std::string> names;
    for (const std::u16string& name : host.Pending()) names.push_back(skToUtf8(name));
    return names;
}

std::vector<std::string> MessageRig::Queued() const {
    std::vector<std::string> runs;
    for (const auto& run : host.Queue())
        runs.push_back(skToUtf8(run->name) + " " + std::to_string(run->scriptId));
    return runs;
}

}  // namespace scripttest
