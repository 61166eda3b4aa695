/*
 * Catches faults of the process and writes a text report to a numbered log, using a buffer and a
 * folder path prepared in the constructor. The platform calls Filter, which finds the instance and
 * runs WriteReport; that has BuildReport fill the buffer before any file is made. Mail mode adds
 * the exception code, fault address and registers, prints a notice to standard error and ends the
 * process. SendOldLogs belongs to normal running, not to a fault: it allocates freely, passes
 * earlier logs to the installed sender and deletes them.
 */
#include "app/ExceptionHandler.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/Application.h"
#include "app/ContextDumper.h"
#include "app/CrashLogSender.h"
#include "app/Thread.h"
#include "platform/File.h"
#include "platform/FixedText.h"
#include "platform/StackTrace.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"

DEFINE_CLASS_RECORD(ExceptionHandler, LObject)

using platform::FixedText;

namespace {

struct NamedCode {
    uint32_t code;
    const char* name;
};

// Each code GetExceptionCode assigns to a fault kind has a row here; a code added there needs one
// too, or its name prints empty.
constexpr NamedCode kExceptionNames[] = {
    {0x80000001, "GUARD_PAGE"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
};

// The signals themselves number the faults that have no exception code.
constexpr uint32_t kLastSignal = 64;

}  // namespace

uint32_t GetExceptionCode(const platform::FaultInfo& fault) {
    using K = platform::FaultKind;
    // There is no default, so the compiler can warn of a fault kind added without a case. Other
    // falls through to the signal number: signal 6 gives code 6.
    switch (fault.kind) {
    case K::AccessViolation: return 0xC0000005;
    case K::StackOverflow: return 0xC00000FD;
    case K::InPageError: return 0xC0000006;
    case K::Misalignment: return 0x80000002;
    case K::IntDivideByZero: return 0xC0000094;
    case K::IntOverflow: return 0xC0000095;
    case K::FltDivideByZero: return 0xC000008E;
    case K::FltOverflow: return 0xC0000091;
    case K::FltUnderflow: return 0xC0000093;
    case K::FltInexact: return 0xC000008F;
    case K::FltInvalid: return 0xC0000090;
    case K::FltSubscript: return 0xC000008C;
    case K::IllegalInstruction: return 0xC000001D;
    case K::PrivilegedInstruction: return 0xC0000096;
    case K::Breakpoint: return 0x80000003;
    case K::SingleStep: return 0x80000004;
    case K::Other: break;
    }
    return static_cast<uint32_t>(fault.signal);
}

// The result is never null, so the report can print it unchecked; an unknown code gives an empty
// text.
const char* GetExceptionName(uint32_t code) {
    for (const NamedCode& n : kExceptionNames) {
        if (n.code == code) return n.name;
    }
    // Signal numbers cannot be confused with the table's codes, which start at 0x80000001.
    if (code <= kLastSignal) {
        if (const char* name = platform::SignalName(static_cast<int>(code))) return name;
    }
    return "";
}

ExceptionHandler::ExceptionHandler() {
    // Everything the handler needs is made now: it may not allocate when it runs.
    report_ = static_cast<char*>(platform::MapMemory(kReportSize));
    // If the folder is empty, folder_ stays empty and WriteReport writes nothing.
    const std::u16string folder = platform::GetWindowsDirectory();
    if (!folder.empty()) folder_ = platform::NativePath(folder);
    // New threads get a signal stack only when the handler was installed. A fault caused by an
    // exhausted stack could not be handled on that same stack.
    if (platform::InstallFaultHandler(&ExceptionHandler::Filter))
        Thread::SetStartHook(&platform::PrepareThreadSignalStack);
}

ExceptionHandler::~ExceptionHandler() {
    Thread::SetStartHook(nullptr);
    // The handler goes before its buffer, so a fault during destruction cannot write to unmapped
    // memory.
    platform::RemoveFaultHandler();
    platform::UnmapMemory(report_, kReportSize);
}

// Zero is ignored: this call can switch mail mode on but not off.
void ExceptionHandler::SetMailMode(uint32_t on) {
    if (on) mailMode_ = 1;
}

// Static because the platform takes a plain function, hence the lookup of the instance. Outside
// mail mode it returns to the platform's handler once the report is written.
void ExceptionHandler::Filter(const platform::FaultInfo& fault) {
    ExceptionHandler* self = Instance();
    if (!self) return;
    self->WriteReport(fault);
    if (self->IsMailMode()) platform::ExitProcessNow(0);
}

size_t ExceptionHandler::BuildReport(const platform::FaultInfo& fault) {
    FixedText text(report_, kReportSize);
    const platform::CpuContext& c = fault.context;
    const bool mail = IsMailMode();
    // Version 7 and build 12 give the line "7.12.R".
    text.Dec(Application::GetVersion()).Put('.').Dec(Application::GetBuildNumber()).Put(".R\n");
    if (mail) {
        const uint32_t code = GetExceptionCode(fault);
        text.Put("Exception code: ").Hex(code, 8).Put(' ').Put(GetExceptionName(code)).Put('\n');
        platform::ModuleAddress module;
        unsigned segment = 0;
        uintptr_t offset = 0;
        // Both lookups must succeed. If either fails, segment and offset are printed as zeros
        // without a module path, but the raw address still appears.
        const bool found = platform::LookupModule(c.rip, module) && platform::LookupSegment(c.rip, segment, offset);
        if (!found) segment = 0, offset = 0;
        text.Put("Fault address:  ").Hex(c.rip, 16).Put(' ').Hex(segment, 2).Put(':').Hex(offset, 16).Put(' ');
        if (found) text.PutAscii(module.path);
        text.Put("\n\nRegisters:\n");
        const struct {
            const char* name;
            uint64_t value;
        } registers[] = {{"RAX", c.rax}, {"RBX", c.rbx}, {"RCX", c.rcx}, {"RDX", c.rdx}, {"RSI", c.rsi},
                         {"RDI", c.rdi}, {"R8", c.r8},   {"R9", c.r9},   {"R10", c.r10}, {"R11", c.r11},
                         {"R12", c.r12}, {"R13", c.r13}, {"R14", c.r14}, {"R15", c.r15}};
        for (const auto& r : registers) text.Put(r.name).Put(':').Hex(r.value, 16).Put('\n');
        text.Put("CS:RIP:").Hex(c.cs, 4).Put(':').Hex(c.rip, 16).Put('\n');
        text.Put("SS:RSP:").Hex(c.ss, 4).Put(':').Hex(c.rsp, 16).Put("  RBP:").Hex(c.rbp, 16).Put('\n');
        text.Put("DS:").Hex(c.ds, 4).Put("  ES:").Hex(c.es, 4).Put("  FS:").Hex(c.fs, 4).Put("  GS:").Hex(c.gs, 4).Put('\n');
        text.Put("Flags:").Hex(c.flags, 16).Put("\n\n");
    }
    // The dumper's constructor works on the same buffer, so the length is measured afterwards from
    // the buffer itself. strnlen stops at the buffer's end if no terminator is found.
    ContextDumper dump(report_, kReportSize, "\n", mail ? 2 : 0, c);
    return strnlen(report_, kReportSize);
}

void ExceptionHandler::WriteReport(const platform::FaultInfo& fault) {
    if (!report_ || folder_.empty()) return;
    const bool mail = IsMailMode();
    size_t length = BuildReport(fault);
    // The text ends with one line break; a report that filled the buffer loses its last byte.
    if (length + 1 >= kReportSize) length = kReportSize - 2;
    // The line break takes the terminator's place, as WriteAll goes by length. With a 100-byte
    // buffer, a length of 99 is first cut to 98, the break lands at index 98, and 99 bytes are
    // written.
    report_[length++] = '\n';
    unsigned number = 0;
    // Made only after the report is complete, so a failure while building it leaves no empty log
    // behind.
    const int fd = platform::CreateNumberedLog(folder_.c_str(), mail ? kMailPrefix : kLogPrefix, &number);
    if (fd < 0) return;
    platform::WriteAll(fd, report_, length);
    platform::CloseFile(fd);
    if (mail) {
        // On the stack, since the heap may not be used here.
        char notice[4200];
        FixedText line(notice, sizeof notice);
        line.Put("The program ended abnormally. A detailed report was written to ").Put(folder_).Put('/')
            .Put(kMailPrefix);
        // Digits are put one at a time to keep the leading zeros: 42 gives "042". From 1000 on the
        // notice shows "0000".
        if (number < 1000) {
            line.Dec(number / 100).Dec(number / 10 % 10).Dec(number % 10);
        } else {
            line.Put("0000");
        }
        line.Put(".log; it stays on this computer and holds no data sent anywhere.\n");
        platform::WriteStandardError(notice);
    }
}

void ExceptionHandler::SendOldLogs() {
    CrashLogSender* sender = CrashLogSender::Installed();
    // Without a sender the logs stay where they are.
    if (!sender) return;
    const std::u16string folder = platform::GetWindowsDirectory();
    if (folder.empty()) return;
    std::vector<std::u16string> names;
    platform::FindFile find;
    platform::FindFile::Entry entry;
    const std::u16string prefix = platform::FromUtf8(kLogPrefix);
    for (bool found = find.First(folder + u"\\" + prefix + u"*.log", entry); found; found = find.Next(entry)) {
        if (!entry.isDirectory) names.push_back(entry.name);
    }
    // All names are gathered and the search closed before the first deletion, so removing files
    // cannot disturb the listing.
    find.Close();
    // Sorting makes the choice under the limit predictable: the lowest names go first, and the
    // rest wait for a later call.
    std::sort(names.begin(), names.end());
    if (names.size() > kMaxLogsPerGreeting) names.resize(kMaxLogsPerGreeting);
    for (const std::u16string& name : names) {
        const std::u16string path = folder + u"\\" + name;
        platform::File file;
        // Never through a link: the log folder is the user's, but what a link names need not be.
        if (file.Open(path, platform::File::Mode::ReadNoFollow)) {
            // A failed read gives a negative count, which is sent as an empty text.
            char bytes[kMaxLogBytes];
            const int64_t n = file.Read(bytes, sizeof bytes);
            std::u16string text = UniAPI::FromCodePage(std::string_view(bytes, n > 0 ? size_t(n) : 0));
            // A second limit, counted in UTF-16 units after the conversion, not in bytes of the
            // file.
            if (text.size() > kMaxLogText) text.resize(kMaxLogText);
            sender->SendCrashLog(1, text);
            file.Close();
        } else if (platform::IsDirectory(path)) {
            // A folder that matches the pattern is skipped and not deleted.
            continue;
        }
        // Reached also when a file could not be opened, so that such an entry does not keep taking
        // a place under the limit in later calls.
        platform::DeleteFile(path);
    }
}
