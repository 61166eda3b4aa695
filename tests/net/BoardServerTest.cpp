// The test server's notice board over a real connection: the request's byte checked, the answer
// naming the page of its own plain-HTTP responder, which serves it, and the control line that
// sets the next answers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "net/packets/CWebBoardPacket.h"
#include "net/packets/SWebBoardPacket.h"
#include "platform/Text.h"
#include "tests/net/WorldServerTest.h"

namespace {

using testsupport::RawPlayer;

// The whole reply to a GET of the path on the loopback port; empty when nothing answers.
std::string BoardGet(uint16_t port, const std::string& path) {
    // If no socket can be made, fd is -1, connect fails on it, and the reply stays empty like that
    // of a closed port.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        // MSG_NOSIGNAL turns a connection the peer has closed into a failed send; without it
        // SIGPIPE could end the whole test run.
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[1024];
            // No length is parsed: an HTTP/1.0 answer ends when the responder closes, so recv
            // returning 0 marks the end.
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return reply;
}

class BoardServer : public nettest::WorldServerTest {
protected:
    BoardServer() : WorldServerTest({{u"reader", u"hunter2"}}) {}
    // A value of 0 should be answered and gets 5000 ms; another value should meet silence, so 300
    // ms is enough and keeps the refusal quick. The request is a local object, hence automatic
    // deletion is off before it is sent.
    std::unique_ptr<SWebBoardPacket> Ask(RawPlayer& player, uint8_t value = 0) {
        CWebBoardPacket request;
        request.SetAutoDelete(false);
        request.value = value;
        player.Send(request);
        std::unique_ptr<SPacket> answer = player.Wait(SWebBoardPacket::kType, value == 0 ? 5000 : 300);
        // The downcast relies on Wait having been given this packet's type; a null answer stays
        // null.
        return std::unique_ptr<SWebBoardPacket>(static_cast<SWebBoardPacket*>(answer.release()));
    }
};

TEST_F(BoardServer, TheAnswerNamesAPageItsResponderServes) {
    RawPlayer player;
    ASSERT_TRUE(Enter(player, u"reader", u"hunter2"));
    auto answer = Ask(player);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->result, 0);
    const std::string base = platform::ToUtf8(answer->base);
    // rfind from position 0 can only match at the start, so this is a prefix test. It is an ASSERT
    // because the offsets below count on those 17 characters.
    ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
    ASSERT_EQ(base.substr(base.size() - 7), "/board/");
    EXPECT_EQ(platform::ToUtf8(answer->page), base + "index.html");
    const uint16_t port = static_cast<uint16_t>(std::stoi(base.substr(17)));
    const std::string page = BoardGet(port, "/board/index.html");
    EXPECT_EQ(page.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
    EXPECT_NE(page.find("<h1>Notice board</h1>"), std::string::npos);
    EXPECT_EQ(BoardGet(port, "/etc/passwd").rfind("HTTP/1.0 404", 0), 0u);
    EXPECT_TRUE(server->WaitForLog("board GET /board/index.html 200", 5000));
    EXPECT_TRUE(server->WaitForLog("board GET /etc/passwd 404", 5000));
    // A second request is answered from the same responder.
    auto again = Ask(player);
    ASSERT_NE(again, nullptr);
    // An equal base means an equal port, as the port is part of it.
    EXPECT_EQ(again->base, answer->base);
}

TEST_F(BoardServer, TheControlLineSetsTheNextAnswersAndABadRequestIsRefused) {
    RawPlayer player;
    ASSERT_TRUE(Enter(player, u"reader", u"hunter2"));
    EXPECT_EQ(Ask(player, 1), nullptr);
    EXPECT_TRUE(server->WaitForLog("refused: a board request with value 1", 5000));

    // The single argument changes the result to 1, while the page still points to the loopback
    // address.
    ASSERT_TRUE(server->Control("board 1"));
    auto refused = Ask(player);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->result, 1);
    EXPECT_EQ(platform::ToUtf8(refused->page).rfind("http://127.0.0.1:", 0), 0u);

    // With three arguments the result, base and page are all replaced, and the two addresses reach
    // the client exactly as given.
    ASSERT_TRUE(server->Control("board 0 http://127.0.0.1:9/board/ file:///etc/passwd"));
    auto named = Ask(player);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->result, 0);
    EXPECT_EQ(named->base, u"http://127.0.0.1:9/board/");
    EXPECT_EQ(named->page, u"file:///etc/passwd");

    // 256 does not fit a byte, x is no number, a base needs its page, and the last line has a word
    // too many. Control returns true even for these, so the refusal shows in the log alone.
    for (const char* bad : {"board 256", "board x", "board 0 only-a-base", "board 0 a b c"}) {
        ASSERT_TRUE(server->Control(bad));
        EXPECT_TRUE(server->WaitForLog(std::string("control: refused ") + bad, 5000)) << bad;
    }
}

}  // namespace
