// The script host as the tests drive it: the bin, change notification and the host itself, the
// test world's scripts as the test server keeps them (with the includes their index names),
// every script message recorded instead of sent, and the script lines of the interface trace.
// MessageRig adds a program folder of its own for the cache and hands the host the server's
// script messages as the client decodes them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "graphics/FontImageLib.h"
#include "script/ScriptHost.h"
#include "script/ScriptRunner.h"
#include "tests/support/TempDir.h"
#include "tools/testserver/lib/Messages.h"
#include "tools/testserver/lib/ScriptStore.h"

namespace scripttest {

// The test world's scripts, read once.
const testserver::ScriptStore& Store();
// A test world script's text; fails the test when it is missing.
std::u16string ScriptText(const std::string& name);
// The includes the index names for a script, in order.
std::vector<std::string> IncludesOf(const std::string& name);

// A runner of a main text and include texts, not started.
ScriptRunner* MakeRunner(const std::u16string& main, const std::vector<std::u16string>& includes = {},
                         std::u16string_view name = u"test", uint32_t id = 7);

// "reply NAME ID k=v ...", "end NAME ID" or "ask NAME" for one recorded message.
std::string Describe(const CScriptPacket& packet);

// The font service over the hand-made face of the font tests (line height 16, letters 6 wide).
struct HandFontService {
    HandFontService();
    testsupport::TempDir dir;
    DATFilePool archives;
    std::unique_ptr<FontImageLib> fonts;
};

class ScriptRig : public ::testing::Test {
protected:
    ScriptRig();
    ~ScriptRig() override;

    // A runner of the test world's script with its includes, entered in the running table as a
    // run would enter it (a name already running stays outside), then its "Main" with params.
    ScriptRunner* Start(const std::string& name, uint32_t id = 7, const ScriptRunner::Params* params = nullptr);

    // The messages sent since the last call.
    std::vector<std::string> TakeSent();
    // The "script error" lines written since the last call (the other trace lines are dropped).
    std::vector<std::string> TakeErrors();

    BlackHole bin;
    ChangeMan changes;
    ScriptHost host;
    std::vector<std::string> sent;
};

class MessageRig : public ScriptRig {
protected:
    MessageRig();

    // The message decoded as the client's network layer decodes it, then handed to the host.
    void Deliver(const testserver::ServerMessage& message);
    // The program folder: a folder of dir ("program" at first).
    void UseFolder(const std::string& relative);
    void MakeScriptFolder() const { dir.MakeDir(folder + "/Script"); }
    // The names of the Script folder, sorted ("sub/" for a folder).
    std::vector<std::string> ScriptFolder() const;
    std::vector<std::string> Pending() const;
    // The queued runs as "NAME ID", oldest first.
    std::vector<std::string> Queued() const;
    // The native path of a file of the Script folder.
    std::string CachePath(const std::string& file) const { return dir.Join(folder + "/Script/" + file); }

    testsupport::TempDir dir;
    std::string folder;
};

}  // namespace scripttest
