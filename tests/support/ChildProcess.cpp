/*
 * Runs a program through posix_spawn with its output and error led into two pipes, and gathers
 * what it writes in memory. There is no reader thread: the pipes are emptied only through
 * ReadAvailable, when a caller waits or asks for the text, so the waits both read and watch for
 * the exit. Once the process has been reaped its result stays in status_, and from then on it is
 * neither signalled nor waited for again.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

extern char** environ;

namespace testsupport {

std::string TestProgramFolder() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    // readlink writes no terminating null, so the length it returned sets the end of the path.
    std::string path(buffer, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::optional<std::string>>& env) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        // Split at the first '=' only: "A=b=c" gives the name A and the value "b=c".
        const char* eq = std::strchr(*entry, '=');
        if (eq) merged[std::string(*entry, static_cast<size_t>(eq - *entry))] = eq + 1;
    }
    for (const auto& [name, value] : env) {
        if (value) {
            merged[name] = *value;
        } else {
            merged.erase(name);
        }
    }
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : merged) envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    // These pointers lead into envStrings, which is complete by now; adding to it later could move
    // the strings and leave envp dangling. The same holds for argStrings and argv.
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the pipe ends themselves out of the child. The copies that dup2 makes as
    // 1 and 2 do not carry the flag and so survive the exec.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends have to go: while one stays open, its read end never reports end of
    // file.
    close(outPipe[1]);
    close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
}

ChildProcess::~ChildProcess() {
    // A process already reaped is left alone, because its pid may have been given to another one.
    // Otherwise the kill is followed by a wait, so that no zombie remains.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0 && !status_) kill(pid_, signal);
}

// Polls once and reads at most 4096 bytes from each pipe, so longer output takes repeated calls.
void ChildProcess::ReadAvailable(int timeoutMs) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0) return;
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
        // POLLHUP counts too, since a pipe whose writer has gone can still hold bytes. Once it is
        // empty, read returns 0 and nothing is appended.
        if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) (i == 0 ? output_ : errors_).append(buffer, static_cast<size_t>(n));
    }
}

std::vector<std::string> ChildProcess::OutputLines() {
    std::vector<std::string> lines;
    std::istringstream in(output_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool ChildProcess::WaitForLine(const std::string& line, std::chrono::milliseconds timeout) {
    return WaitForMatch([&](const std::string& l) { return l == line; }, timeout).has_value();
}

std::optional<std::string> ChildProcess::WaitForLineStarting(const std::string& prefix,
                                                             std::chrono::milliseconds timeout) {
    return WaitForMatch([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, timeout);
}

std::optional<std::string> ChildProcess::WaitForMatch(const std::function<bool(const std::string&)>& match,
                                                      std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The lines are searched before the deadline and the exit are looked at, so text already
        // read matches even with a timeout of 0, and what the read after the exit brought in is
        // still searched.
        for (const std::string& l : OutputLines()) {
            if (match(l)) return l;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        if (status_) return std::nullopt;
        ReadAvailable(20);
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            ReadAvailable(0);
        }
    }
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        ReadAvailable(20);
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // An exit with 3 gives 3; an end by SIGKILL, which is 9, gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
    }
    // Drain what the pipes still hold.
    for (int i = 0; i < 50; ++i) {
        // Stops at the first round that adds nothing. The limit of 50 rounds, at most 204800 bytes
        // from each pipe, ends the loop even if a descendant keeps writing.
        const size_t before = output_.size() + errors_.size();
        ReadAvailable(10);
        if (output_.size() + errors_.size() == before) break;
    }
    return status_;
}

const std::string& ChildProcess::Output() {
    ReadAvailable(0);
    return output_;
}

const std::string& ChildProcess::Errors() {
    ReadAvailable(0);
    return errors_;
}

}  // namespace testsupport
