// Accounts: a new account (id and password), its looks that complete it, and giving it up.
#include <mutex>
#include <string>

#include "platform/Text.h"
#include "tools/testserver/lib/Connection.h"

namespace testserver {

// Pairs the three message types with their handlers. OnNewUser must come first on a connection,
// because the other two work on the pendingId it leaves in the session.
std::vector<TestServer::HandlerRow> TestServer::AccountArea() {
    return {{kNewUser, &TestServer::OnNewUser},
            {kNewUserInfo, &TestServer::OnNewUserInfo},
            {kCancelNewUser, &TestServer::OnCancelNewUser}};
}

// The id is checked before the password, so a taken id with a short password gets answer 4, not
// 17.
void TestServer::OnNewUser(Connection& c, ClientMessage& m) {
    const std::u16string& id = m.texts[0];
    if (accounts_.count(id)) {
        AnswerAccount(c, Check(4, u"That id is taken."));
        return;
    }
    if (m.texts[1].size() < kShortestPassword) {
        AnswerAccount(c, Check(17, u"That password is too short."));
        return;
    }
    // The entry is stored at once with complete false, so the id already counts as taken while its
    // looks are awaited.
    accounts_[id] = Account{m.texts[1], false, {}};
    c.session->pendingId = id;
    AnswerAccount(c, Check(0, u""));
}

void TestServer::OnNewUserInfo(Connection& c, ClientMessage& m) {
    Session& s = *c.session;
    if (s.pendingId.empty()) {
        AddLog("#" + std::to_string(c.id) + " refused: no account is being created");
        return;
    }
    // pendingId names an entry OnNewUser stored, so the lookup finds that account.
    Account& account = accounts_[s.pendingId];
    account.complete = true;
    for (size_t i = 0; i < account.looks.size(); ++i) account.looks[i] = static_cast<uint8_t>(m.numbers[i]);
    AddLog("#" + std::to_string(c.id) + " account \"" + platform::ToUtf8(s.pendingId) + "\" looks shape " +
           std::to_string(account.looks[0]) + " hair " + std::to_string(account.looks[1]) + " colour " +
           std::to_string(account.looks[2]) + " " + std::to_string(account.looks[3]) + " " +
           std::to_string(account.looks[4]));
    {
        std::lock_guard<std::mutex> hold(lock_);
        looks_[s.pendingId] = account.looks;
    }
    s.account = s.pendingId;
    // Clearing pendingId ends the creation: a second looks message is refused, and a later cancel
    // no longer erases the account.
    s.pendingId.clear();
    AnswerAccount(c, Check(0, u""));
}

void TestServer::OnCancelNewUser(Connection& c, ClientMessage&) {
    Session& s = *c.session;
    if (!s.pendingId.empty()) accounts_.erase(s.pendingId);
    s.pendingId.clear();
}

}  // namespace testserver
