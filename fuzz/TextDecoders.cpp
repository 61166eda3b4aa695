// Outside text through the platform's decoders: UTF-8 and code-page conversion of server and
// file strings, the scanner over such text, and the registry store read back from disk.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

const std::string& ConfigFolder() {
    static const std::string folder = [] {
        // tmpfs when there is one: every registry change is flushed to the disk.
        char pattern[] = "/dev/shm/morvai-fuzz-XXXXXX";
        if (::access("/dev/shm", W_OK) != 0) std::memcpy(pattern, "/tmp/////", 9);
        Check(::mkdtemp(pattern) != nullptr);
        ::setenv("XDG_CONFIG_HOME", pattern, 1);
        std::atexit([] {
            const std::string base = std::getenv("XDG_CONFIG_HOME");
            ::unlink((base + "/Zemko/user.reg").c_str());
            ::rmdir((base + "/Zemko").c_str());
            ::rmdir(base.c_str());
        });
        return std::string(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // UTF-8: decoding never fails, and what it gives encodes and decodes to itself.
    const std::u16string wide = platform::FromUtf8(bytes);
    Check(platform::FromUtf8(platform::ToUtf8(wide)) == wide);

    for (unsigned codePage : {949u, 932u, 950u, 437u}) {
        const std::u16string fromPage = UniAPI::FromCodePage(bytes, codePage);
        const std::string back = UniAPI::ToCodePage(fromPage, codePage);
        Check(UniAPI::FromCodePage(back, codePage).size() <= fromPage.size() * 2 + 1);
        (void)UniAPI::ToCodePage(wide, codePage);
    }

    int a = 0, b = 0, c = 0, d = 0, port = 0;
    platform::Scan(wide, u"%d.%d.%d.%d %d", &a, &b, &c, &d, &port);
    char16_t name[16];
    std::u16string rest;
    unsigned x = 0;
    platform::Scan(wide, u"%15s %x %[^\n]", name, size_t{16}, &x, &rest);
    platform::Scan(wide, u"%3d,%3d %c", &a, &b, name);
    (void)platform::Format(u"%s|%-8.3s|%5d", wide, wide, a);

    // The registry store: whatever the file holds, reading and rewriting it is safe and stable.
    const std::string file = ConfigFolder() + "/Zemko/user.reg";
    ::mkdir((ConfigFolder() + "/Zemko").c_str(), 0700);
    Check(platform::WriteFileAtomic(platform::FromUtf8(file), data, size));
    auto key = platform::RegistryKey::Open(platform::RegistryRoot::CurrentUser, u"Software\\Zemko\\Morvai",
                                           platform::RegistryKey::Access::ReadWrite, true);
    if (key) {
        const auto skin = key->GetString(u"Skin");
        const auto server = key->GetNumber(u"ServerID");
        Check(key->SetString(u"Probe", u"value\t\n%"));
        Check(key->GetString(u"Skin") == skin);
        Check(key->GetNumber(u"ServerID") == server);
        Check(key->GetString(u"Probe") == std::u16string(u"value\t\n%"));
    }
    return 0;
}
