// The hand-off to the external patcher: the record it reads, starting it, and resuming a
// hand-off that is still pending at the next start.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/Application.h"
#include "app/Error.h"
#include "app/LanguageMan.h"
#include "platform/CommandLine.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"

namespace {

// Layout: version (2 bytes), number (2), text count (1), then 256 slots of 256 bytes from offset
// 5. These end at 5 + 65536 = 0x10005, where the command line starts; 1024 bytes on, at 0x10405,
// comes the executable name. It ends at 66821, and the last 257 bytes stay 0.
constexpr size_t kRecordSize = 67078;
constexpr size_t kTextSlots = 256;
constexpr size_t kTextSlotSize = 256;
constexpr size_t kTextsOffset = 5;
constexpr size_t kCommandLineOffset = 0x10005;
constexpr size_t kCommandLineSize = 1024;
constexpr size_t kExeNameOffset = 0x10405;
constexpr size_t kExeNameSize = 256;
constexpr const char16_t* kInfo = u"Patch\\Info";
constexpr const char16_t* kScript = u"Patch\\Script";

// Copies the text in the current code page, leaving the field's last byte 0.
void PutText(std::vector<uint8_t>& record, size_t offset, size_t fieldSize, std::u16string_view text) {
    const std::string bytes = UniAPI::ToCodePage(text);
    // The limit counts code-page bytes, not UTF-16 units: a 256-byte field takes at most 255. The
    // ending 0 is not written here but relies on the record being zero-filled.
    std::memcpy(&record[offset], bytes.data(), std::min(bytes.size(), fieldSize - 1));
}

// A read may return fewer bytes than asked, so it repeats until size is reached; an end of file or
// error before that gives false.
bool ReadFully(platform::File& file, uint8_t* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const int64_t got = file.Read(buffer + done, size - done);
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

const char16_t* PatchNotice() {
    const LanguageMan* language = LanguageMan::Instance();
    return language ? language->GetString(9) : u"";
}

}  // namespace

bool Application::StartPatcher() {
    const std::u16string folder =
        programDirectory_.empty() ? platform::GetCurrentDirectory() : programDirectory_;
    // Never a search of PATH: the patcher beside the client, under its name as written and,
    // since Linux programs carry no extension, without ".exe".
    for (const char16_t* name : {u"Patcher.exe", u"Patcher"}) {
        if (platform::StartProcess(folder + u"\\" + name, {name})) return true;
    }
    // Tells why the last name tried, "Patcher", did not start; the first name's error is not kept.
    const int code = platform::LastErrorCode();
    std::fprintf(stderr, "The patcher could not be started from %s: %s\n",
                 platform::ToUtf8(folder).c_str(), platform::ErrorText(code).c_str());
    return false;
}

void Application::LaunchPatcher(uint16_t number, const std::vector<std::u16string>& texts) {
    std::vector<uint8_t> record(kRecordSize, 0);
    const uint16_t version = GetVersion();
    // Both numbers are stored low byte first; CheckPendingPatch reads the version back the same
    // way.
    record[0] = static_cast<uint8_t>(version);
    record[1] = static_cast<uint8_t>(version >> 8);
    record[2] = static_cast<uint8_t>(number);
    record[3] = static_cast<uint8_t>(number >> 8);
    // The count has to fit one byte, so 300 texts are cut to 255 and the last slot stays empty.
    const size_t count = std::min(texts.size(), kTextSlots - 1);
    record[4] = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i)
        PutText(record, kTextsOffset + i * kTextSlotSize, kTextSlotSize, texts[i]);
    PutText(record, kCommandLineOffset, kCommandLineSize, platform::GetCommandLine());
    char16_t exeName[260] = {};
    GetExeName(exeName, 260);
    PutText(record, kExeNameOffset, kExeNameSize, exeName);

    platform::CreateDirectory(u"Patch");
    platform::File info;
    if (!info.Open(kInfo, platform::File::Mode::CreateTruncate)) throw new Win32Error();
    if (info.Write(record.data(), record.size()) != static_cast<int64_t>(record.size())) {
        // Made before Close, so that closing cannot change the error it reports. It is thrown as a
        // pointer and must be caught as one.
        const auto error = new Win32Error();
        info.Close();
        throw error;
    }
    info.Close();

    patching_ = true;
    // The record is complete and closed by now, ready for the patcher to read. The quit follows
    // whether or not the patcher starts.
    StartPatcher();
    RequestQuit();
}

// A hand-off is pending only if both files open, the record is full length and its version equals
// this program's. A record from another version is therefore dropped, and both files are deleted.
void Application::CheckPendingPatch() {
    bool pending = false;
    {
        platform::File info;
        platform::File script;
        const bool infoOpen = info.Open(kInfo, platform::File::Mode::Read);
        const bool scriptOpen = script.Open(kScript, platform::File::Mode::Read);
        if (infoOpen && scriptOpen) {
            std::vector<uint8_t> record(kRecordSize);
            pending = ReadFully(info, record.data(), record.size()) &&
                      static_cast<uint16_t>(record[0] | record[1] << 8) == GetVersion();
        }
    }

    if (pending) {
        patching_ = true;
        platform::ShowMessageBox(u"Message", PatchNotice());
        if (StartPatcher()) {
            // _Exit runs no destructors and need not flush streams, hence the flush first. It also
            // skips the deletions below, so the patcher still finds both files.
            std::fflush(nullptr);
            std::_Exit(0);
        }
        // A patcher that cannot start must not keep the client from ever starting again.
        std::fprintf(stderr, "The pending patch was given up.\n");
        patching_ = false;
    }
    platform::DeleteFile(kInfo);
    platform::DeleteFile(kScript);
}
