// A private virtual X server (Xvfb) for the benchmarks of the display path players have: SDL's
// X11 driver on a 1024 x 768 x 24 screen, the main window covering it and scaling the 800 x 600
// frame. The server picks a free display number itself; DISPLAY and SDL_VIDEODRIVER point this
// process and its children at it until the server is stopped.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchsupport {

class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { Stop(); }

    // False, with the reason in why, when no server could be started (Xvfb not installed).
    bool Start(std::string& why) {
        int fds[2];
        if (pipe(fds) != 0) {
            why = "no pipe";
            return false;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            why = "no process";
            return false;
        }
        // The server writes its display number once it accepts connections.
        char number[16] = {};
        ssize_t got = 0;
        while (got < static_cast<ssize_t>(sizeof number) - 1) {
            const ssize_t n = read(fds[0], number + got, sizeof number - 1 - static_cast<size_t>(got));
            if (n <= 0 || number[got + n - 1] == '\n') {
                if (n > 0) got += n;
                break;
            }
            got += n;
        }
        close(fds[0]);
        if (got <= 0) {
            Stop();
            why = "Xvfb is not installed or did not start";
            return false;
        }
        const std::string display = ":" + std::string(number, static_cast<size_t>(got - (number[got - 1] == '\n')));
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        return true;
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

}  // namespace benchsupport
