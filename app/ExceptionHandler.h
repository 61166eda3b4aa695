// The crash handler. A fault (bad memory access, division by zero, stack overflow, abort ...)
// writes a report into the per-user state folder that stands for the Windows folder. Normally
// the report is a short log, "Crash_mvNNN.log": the client version and the return addresses of
// the stack; the process then dies by its signal, and the next connection to a server uploads
// and deletes the logs (SendOldLogs). In mail mode, which the server may switch on, the full
// report (fault, registers, symbolic stack with stack bytes) stays on disk as
// "MailReportNNN.log" - it is never uploaded, its raw stack bytes may hold a typed password -
// a notice goes to standard error, and the process ends with exit code 0.
//
// The handler runs in a signal context: it allocates nothing, takes no lock and calls no SDL.
// Its buffer is mapped and its folder found when it is installed; a second thread that faults
// meanwhile waits, so one crash gives one report.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/LObject.h"
#include "app/Singleton.h"
#include "platform/FaultSignals.h"

class ExceptionHandler : public Singleton<ExceptionHandler>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr size_t kReportSize = 0x1400000;
    static constexpr const char* kLogPrefix = "Crash_mv";
    static constexpr const char* kMailPrefix = "MailReport";
    // What one upload carries: the first bytes of a log, as at most this many units.
    static constexpr size_t kMaxLogBytes = 3000;
    static constexpr size_t kMaxLogText = 10000;
    // Logs sent per greeting; the rest wait for the next ones.
    static constexpr size_t kMaxLogsPerGreeting = 8;

    ExceptionHandler();
    ~ExceptionHandler() override;

    // Only turns mail mode on; there is no way back during a run.
    void SetMailMode(uint32_t on);
    bool IsMailMode() const { return mailMode_.load() != 0; }
    // Sends the crash logs of earlier runs (at most kMaxLogsPerGreeting, in name order) through
    // the installed CrashLogSender and deletes each, also when it cannot be read. Only regular
    // files are read: a link or a pipe under a log's name is deleted unread, a folder skipped.
    // Without a sender the logs stay.
    void SendOldLogs();

    static void Filter(const platform::FaultInfo& fault);
    // Builds the report into the handler's buffer; returns its length.
    size_t BuildReport(const platform::FaultInfo& fault);
    void WriteReport(const platform::FaultInfo& fault);

private:
    std::atomic<uint32_t> mailMode_{0};
    char* report_ = nullptr;
    // The native form of the state folder, or empty when there is none.
    std::string folder_;
};

// The exception code the report gives a fault, and the name of a code: the names of the
// exception table, the signal's name for a code that is a signal number, or "".
uint32_t GetExceptionCode(const platform::FaultInfo& fault);
const char* GetExceptionName(uint32_t code);
