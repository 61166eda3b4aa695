// The notice board: the client's request (its one byte must be 0) is answered with result 0, the
// base of the board's pages on the board responder's port and the page under it; "board RESULT
// [BASE PAGE]" sets what the next answers say instead.
#include "platform/Text.h"
#include "tools/testserver/lib/BoardResponder.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/ControlLine.h"
#include "tools/testserver/lib/Wire.h"

namespace testserver {

namespace {

constexpr uint8_t kWebBoard = 114;

ServerMessage WebBoard(uint8_t result, const std::u16string& base, const std::u16string& page) {
    WireOut o(97);
    o.U8(result);
    o.Str8(base);
    o.Str8(page);
    return Finish(o, "SWebBoardPacket");
}

}  // namespace

std::vector<TestServer::HandlerRow> TestServer::BoardArea() { return {{kWebBoard, &TestServer::OnWebBoard}}; }

void TestServer::OnWebBoard(Connection& c, ClientMessage& m) {
    const std::string who = "#" + std::to_string(c.id);
    if (m.numbers.empty() || m.numbers[0] != 0) {
        AddLog(who + " refused: a board request with value " + (m.numbers.empty() ? "none" : std::to_string(m.numbers[0])));
        return;
    }
    if (!board_) {
        board_ = std::make_unique<BoardResponder>();
        board_->SetLogSink([this](const std::string& line) { AddLog(line); });
        if (!board_->Start()) {
            board_.reset();
            AddLog(who + " refused: the board responder has no port");
            return;
        }
    }
    std::u16string base = u"http://127.0.0.1:" + platform::FromUtf8(std::to_string(board_->Port())) + u"/board/";
    std::u16string page = base + u"index.html";
    if (boardAnswer_.given) {
        base = boardAnswer_.base;
        page = boardAnswer_.page;
    }
    Send(c, WebBoard(boardAnswer_.result, base, page));
}

bool TestServer::RunBoardControl(const std::string& line) {
    ControlLine words(line);
    if (words.Verb() != "board") return false;
    uint8_t result = 0;
    std::string base, page;
    if (!words.Number(&result) || (!words.AtEnd() && (!words.Word(&base) || !words.Word(&page))) || !words.AtEnd()) {
        AddLog("control: refused " + line);
        return true;
    }
    boardAnswer_.result = result;
    boardAnswer_.given = !base.empty();
    boardAnswer_.base = platform::FromUtf8(base);
    boardAnswer_.page = platform::FromUtf8(page);
    AddLog("control: the board answers " + std::to_string(result) + (base.empty() ? "" : " " + base + " " + page));
    return true;
}

}  // namespace testserver
