// The notice board's pages of the test world: a plain-HTTP responder on a loopback port of its
// own that serves one short page at "/board/index.html" (404 for anything else) and logs each
// request line ("board GET /board/index.html 200"). A browser on the test machine can open the
// address the board answer names.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testserver {

class BoardResponder {
public:
    static constexpr const char* kPagePath = "/board/index.html";

    BoardResponder() = default;
    ~BoardResponder();
    BoardResponder(const BoardResponder&) = delete;
    BoardResponder& operator=(const BoardResponder&) = delete;

    // Listens on 127.0.0.1 (any free port); false when no port can be had.
    bool Start();
    void Stop();
    uint16_t Port() const { return port_; }
    void SetLogSink(std::function<void(const std::string&)> sink);

    // The whole reply to a request's head: status line, headers and the page.
    static std::string Answer(const std::string& requestHead);

private:
    void Run();
    void Serve(int fd);

    uint16_t port_ = 0;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::mutex lock_;
    std::function<void(const std::string&)> sink_;
};

}  // namespace testserver
