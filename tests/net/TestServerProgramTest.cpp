// The test server as a program: its port line, one connection served, SIGTERM ends it with 0.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

// Each stage needs the one before: the port is known only from the printed line, the client
// connects to that port, and the log is read once the process has ended.
TEST(TestServerProgram, PrintsItsPortServesAConnectionAndEndsOnSigterm) {
    testsupport::TempDir dir;
    const std::string log = dir.Join("server.log");
    testsupport::ChildProcess server(testsupport::TestProgramFolder() + "/../tools/testserver",
                                     {"--port", "0", "--log", log, "--armour"}, {});
    ASSERT_TRUE(server.Started());
    const auto line = server.WaitForLineStarting("listening 127.0.0.1 ", 10s);
    ASSERT_TRUE(line) << server.Errors();
    const int port = std::stoi(line->substr(std::string("listening 127.0.0.1 ").size()));
    ASSERT_GT(port, 0);

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    char greeting[3] = {};
    pollfd p{fd, POLLIN, 0};
    // The client sends nothing first. poll bounds the wait at five seconds, where recv alone would
    // block on a silent server; MSG_WAITALL then joins the three bytes if they arrive split.
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    ASSERT_EQ(recv(fd, greeting, sizeof greeting, MSG_WAITALL), 3);
    EXPECT_EQ(std::string(greeting, 3), "\x1bS\n");
    close(fd);

    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(10s), 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("#1 connected (armour)"), std::string::npos) << text.str();
}

TEST(TestServerProgram, RefusesUnknownArguments) {
    testsupport::ChildProcess server(testsupport::TestProgramFolder() + "/../tools/testserver",
                                     {"--bad", "nonsense"}, {});
    // Exit code 2 sets a refused command line apart from the 0 of a normal end.
    EXPECT_EQ(server.Wait(10s), 2);
}

}  // namespace
