// patch_driver FOLDER check|launch: the patch hand-off as start-up runs it, in a client folder
// prepared by the test (Basic.dat with the string table, Patch\Info, a patcher script).
//   check   CheckPendingPatch; prints "continued" and exits 3 when start-up would go on.
//   launch  LaunchPatcher with three texts; exits 4 when it asked for the quit.
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/DATFilePool.h"
#include "app/Error.h"
#include "app/LanguageMan.h"
#include "platform/CommandLine.h"
#include "platform/File.h"
#include "platform/Text.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    platform::SetCommandLine(argc, argv);
    if (!platform::SetCurrentDirectory(platform::FromUtf8(argv[1]))) return 2;
    const std::string mode = argv[2];
    try {
        DATFilePool pool;
        pool.Open(0, u"Basic.dat", false);
        LanguageMan language(1);
        Application app(nullptr, u"Zemko", u"Morvai");
        if (mode == "check") {
            app.CheckPendingPatch();
            std::puts("continued");
            return 3;
        }
        if (mode == "launch") {
            app.LaunchPatcher(0x1234, {u"first text", u"", std::u16string(300, u'x')});
            return app.IsQuitting() && app.IsPatching() ? 4 : 5;
        }
    } catch (Error* error) {
        char16_t text[Error::kDescriptionCapacity];
        error->GetDescription(text);
        std::fprintf(stderr, "%s\n", platform::ToUtf8(text).c_str());
        return 6;
    }
    return 2;
}
