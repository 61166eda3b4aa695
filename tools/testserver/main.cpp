// testserver [--port N] [--world DIR] [--armour] [--language N] [--log FILE]
//            [--account ID:PASSWORD]... [--bad MODE] [--control] [--chat-control]
//            [--club-cert PEM --club-key PEM [--club-account ID:PASSWORD]...]
//            [--scripts DIR] [--run-script NAME] [--friend ACCOUNT:NAME]...
// --friend makes the character NAME a friend of the account's character (both ways).
// The dialog scripts come from DIR (its index.txt and NAME.xml files), by default the test
// world's; --run-script pushes one run of NAME (id 1) after the first player's entry into the
// world.
// With a club certificate and key it prints "club 127.0.0.1 PORT" as the second line: the club
// service's HTTPS responder (control lines "club normal", "club long", "club silent", "club
// redirect", "club cut"; the club check's address format points at it, and "browser TEXT" sets
// another).
// Prints "listening 127.0.0.1 PORT" as its first line, serves until SIGINT or SIGTERM, and
// ends with 0. With --control it reads control lines from standard input; with --chat-control a
// line a player says starting with "/" is a control line.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "app/LanguageMan.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"
#include "tools/testserver/lib/TestServer.h"

namespace {

int Usage(const std::string& problem) {
    std::cerr << "testserver: " << problem << "\n"
              << "usage: testserver [--port N] [--world DIR] [--armour] [--language N] [--log FILE]\n"
              << "                  [--account ID:PASSWORD]... [--bad MODE] [--control] [--chat-control]\n"
              << "                  [--club-cert PEM --club-key PEM [--club-account ID:PASSWORD]...]\n"
              << "                  [--scripts DIR] [--run-script NAME] [--friend ACCOUNT:NAME]...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    testserver::Options options;
    std::string world;
    std::string logFile;
    bool control = false;
    std::vector<std::pair<std::string, std::string>> clubAccounts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--armour") {
            options.armour = true;
        } else if (arg == "--control") {
            control = true;
        } else if (arg == "--chat-control") {
            options.chatControl = true;
        } else if (arg == "--port" || arg == "--world" || arg == "--language" || arg == "--log" ||
                   arg == "--account" || arg == "--bad" || arg == "--club-cert" || arg == "--club-key" ||
                   arg == "--club-account" || arg == "--scripts" || arg == "--run-script" || arg == "--friend") {
            const char* v = value();
            if (!v) return Usage(arg + " needs a value");
            const std::string text = v;
            if (arg == "--port") {
                const long port = std::strtol(v, nullptr, 10);
                if (port < 0 || port > 65535) return Usage("bad port " + text);
                options.port = static_cast<uint16_t>(port);
            } else if (arg == "--world") {
                world = text;
                options.world = text;
            } else if (arg == "--language") {
                options.language = static_cast<int>(std::strtol(v, nullptr, 10));
                if (options.language < 0 || options.language > 3) return Usage("language is 0 to 3");
            } else if (arg == "--log") {
                logFile = text;
            } else if (arg == "--scripts") {
                options.scripts = text;
            } else if (arg == "--run-script") {
                options.runScript = text;
            } else if (arg == "--club-cert") {
                options.clubCertificate = text;
            } else if (arg == "--club-key") {
                options.clubKey = text;
            } else if (arg == "--club-account") {
                const size_t colon = text.find(':');
                if (colon == std::string::npos) return Usage("--club-account takes ID:PASSWORD");
                clubAccounts.emplace_back(text.substr(0, colon), text.substr(colon + 1));
            } else if (arg == "--friend") {
                const size_t colon = text.find(':');
                if (colon == std::string::npos) return Usage("--friend takes ACCOUNT:NAME");
                options.friends.emplace_back(platform::FromUtf8(text.substr(0, colon)),
                                             platform::FromUtf8(text.substr(colon + 1)));
            } else if (arg == "--account") {
                const size_t colon = text.find(':');
                if (colon == std::string::npos) return Usage("--account takes ID:PASSWORD");
                options.accounts.emplace_back(platform::FromUtf8(text.substr(0, colon)),
                                              platform::FromUtf8(text.substr(colon + 1)));
            } else {
                bool known = false;
                for (const std::string& mode : testserver::BadModes()) known = known || mode == text;
                if (!known) return Usage("unknown bad mode " + text);
                options.bad = text;
            }
        } else {
            return Usage("unknown argument " + arg);
        }
    }
    // Texts travel in the code page of the language, as the client's do.
    static constexpr unsigned kCodePages[] = {949, 437, 932, 950};
    const int language = options.language >= 0 ? options.language : LanguageMan::SystemLanguageIndex();
    UniAPI::SetCurrentCodePage(kCodePages[language >= 0 && language < 4 ? language : 1]);
    for (const auto& [id, password] : clubAccounts)
        options.clubAccounts[UniAPI::ToCodePage(platform::FromUtf8(id))] = UniAPI::ToCodePage(platform::FromUtf8(password));

    if (logFile.empty() && !world.empty()) logFile = world + "/testserver.log";
    std::unique_ptr<std::ofstream> log;
    if (!logFile.empty()) {
        log = std::make_unique<std::ofstream>(logFile, std::ios::app);
        if (!*log) return Usage("cannot write " + logFile);
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

    testserver::TestServer server(options);
    server.SetLogSink([&log](const std::string& line) {
        if (log) {
            *log << line << std::endl;
        } else {
            std::cerr << line << std::endl;
        }
    });
    if (!server.Start()) {
        std::cerr << "testserver: cannot listen on port " << options.port << "\n";
        return 1;
    }
    std::cout << "listening 127.0.0.1 " << server.Port() << std::endl;
    if (server.ClubPort() != 0) std::cout << "club 127.0.0.1 " << server.ClubPort() << std::endl;

    std::string pending;
    bool input = control;
    for (;;) {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {input ? 0 : -1, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents) break;
        if (fds[1].revents) {
            char buffer[4096];
            const ssize_t n = read(0, buffer, sizeof buffer);
            if (n <= 0) {
                input = false;
                continue;
            }
            pending.append(buffer, static_cast<size_t>(n));
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (!line.empty() && !server.Control(line)) std::cerr << "testserver: unknown control " << line << "\n";
            }
        }
    }
    server.Stop();
    return 0;
}
