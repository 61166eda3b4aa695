// Connection and login: the version (key and table), the login, the password change and the
// club service's authorisation page.
#include <mutex>

#include "tools/testserver/lib/Connection.h"

namespace testserver {

std::vector<TestServer::HandlerRow> TestServer::LoginArea() {
    return {{kVersion, &TestServer::OnVersion},
            {kLogin, &TestServer::OnLogin},
            {kChangePassword, &TestServer::OnChangePassword},
            {kBrowser, &TestServer::OnBrowser}};
}

void TestServer::OnVersion(Connection& c, ClientMessage&) { AnswerVersion(c); }

void TestServer::OnLogin(Connection& c, ClientMessage& m) {
    const auto it = accounts_.find(m.texts[0]);
    // An account whose creation is not complete is answered like one that does not exist.
    if (it == accounts_.end() || !it->second.complete) {
        Send(c, Check(3, u"There is no such id."));
    } else if (it->second.password != m.texts[1]) {
        Send(c, Check(17, u"The password is wrong."));
    } else {
        // The session gets its account and the client its code 0 before the character enters, so
        // the confirmation is sent ahead of whatever EnterWorld sends.
        c.session->account = m.texts[0];
        Send(c, Check(0, u""));
        EnterWorld(c);
    }
}

void TestServer::OnChangePassword(Connection& c, ClientMessage& m) {
    const auto it = accounts_.find(m.texts[0]);
    // An unknown or incomplete account gets the same answer as a wrong password. The test for
    // `end()` must stay first, since the others dereference the iterator.
    if (it == accounts_.end() || !it->second.complete || it->second.password != m.texts[1]) {
        Send(c, Check(17, u"The password is wrong."));
    } else {
        it->second.password = m.texts[2];
        Send(c, Check(0, u"The password is changed."));
    }
}

void TestServer::OnBrowser(Connection& c, ClientMessage& m) {
    if (m.numbers[0] != 1) return;
    std::u16string text;
    {
        // The text is copied under the lock, so the lock is already released when the message is
        // written and sent.
        std::lock_guard<std::mutex> hold(lock_);
        text = browserText_;
    }
    Send(c, Browser(3, text, u""));
}

}  // namespace testserver
