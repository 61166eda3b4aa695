// A program started by a test as a process of its own, with its own environment, its standard
// output and error captured.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The folder of the running test program (where the test drivers are built).
std::string TestProgramFolder();

class ChildProcess {
public:
    // Starts program with the arguments; env entries are set (or, with an empty optional,
    // removed) on top of the test's own environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::optional<std::string>>& env);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    void Signal(int signal);
    // Waits for standard output to hold a line equal to line; false on time-out or exit.
    bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout);
    // Waits for a line that starts with prefix; the line, or nullopt on time-out or exit.
    std::optional<std::string> WaitForLineStarting(const std::string& prefix, std::chrono::milliseconds timeout);
    // The exit code, or 128 + the signal that ended it; nullopt on time-out.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // Everything read so far.
    const std::string& Output();
    const std::string& Errors();
    std::vector<std::string> OutputLines();

private:
    void ReadAvailable(int timeoutMs);
    std::optional<std::string> WaitForMatch(const std::function<bool(const std::string&)>& match,
                                            std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string output_;
    std::string errors_;
    std::optional<int> status_;
};

}  // namespace testsupport
