/*
 * Serves test clients over loopback on a thread of its own. Run polls the sockets; received bytes
 * pass through ServeReadable and HandlePayload to HandleFirst until the connection is tagged, then
 * to HandleMessage, which picks a handler by message type. Answers pass through Send, SendPayload
 * and WriteWrapped, which encipher and wrap them, to WriteRaw. Control queues lines under lock_
 * and wakes the poll, so they run on the server thread. The log shares that lock; connections_ is
 * used without it and belongs to the server thread until Stop has joined it.
 */
#include "tools/testserver/lib/TestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <utility>

#include "app/LanguageMan.h"
#include "net/Armour.h"
#include "net/Cipher.h"
#include "net/DescribeLine.h"
#include "net/Frame.h"
#include "platform/Text.h"
#include "tools/testserver/lib/Connection.h"
#include "tools/testserver/lib/ControlLine.h"
#include "tools/testserver/lib/EmitLine.h"
#include "tools/worldgen/lib/HelpStrings.h"
#include "tools/worldgen/lib/MetaDataWriter.h"

namespace testserver {

namespace {

// Already in network byte order as a little-endian host stores it, so Start assigns it without
// htonl.
constexpr uint32_t kLoopback = 0x0100007F;
constexpr size_t kTicketSize = 16;
constexpr size_t kKeySize = 8;
// A plain array without a closing NUL, so sizeof gives the 5 letters that HandleFirst compares.
const uint8_t kTag[] = {'P', 'e', 'l', 'n', 'o'};

std::string Hex(const std::vector<uint8_t>& bytes) {
    DescribeLine line;
    line.Bytes(bytes.data(), bytes.size());
    return line.Str();
}

// Bytes without a 0 (keys are NUL-terminated on the client; tickets end where the armour's fill
// begins), different for every counter value.
std::vector<uint8_t> Scrambled(uint32_t counter, uint32_t salt, size_t n) {
    // The same counter and salt give the same bytes on every run. Keys use salt 1 and tickets salt
    // 2, because both draw on sessionCounter_. The unsigned arithmetic may wrap, which is well
    // defined.
    std::vector<uint8_t> out(n);
    uint32_t x = counter * 2654435761u + salt * 40503u + 12345u;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        // The remainder is 0 to 254, so adding 1 gives 1 to 255 and leaves out 0.
        b = static_cast<uint8_t>(1 + (x >> 16) % 255);
    }
    return out;
}

std::string Narrow(const std::u16string& text) { return platform::ToUtf8(text); }

}  // namespace

const std::u16string& TestMetaDataName() {
    static const std::u16string name = u"testhelp";
    return name;
}

std::vector<uint8_t> TestMetaDataBlob() {
    return worldgen::BuildMetaDataBlob({{u"greeting", {u"Welcome to the Morvai test world.", u"Play fair."}}});
}

const std::vector<MetaDataElement>& TestMetaDataElements() {
    static const std::vector<MetaDataElement> elements{{TestMetaDataName(), TestMetaDataBlob()},
                                                       {worldgen::kHelpStringElement, worldgen::HelpStringBlob()}};
    return elements;
}

// The names SendBad understands, apart from the script ones, which it passes on by their "script-"
// prefix. A new mode needs an entry here and a branch there.
const std::vector<std::string>& BadModes() {
    static const std::vector<std::string> modes{"truncated", "length",       "garbage",      "unknown-type",
                                                "short-body", "armour-digit", "armour-count", "key0",
                                                "key200",     "mode12",       "cipher",       "script-inflate",
                                                "script-big", "script-subtype"};
    return modes;
}

TestServer::TestServer(Options options) : options_(std::move(options)) {
    // The table is filled in this order, so if two areas named the same type, the later row would
    // win.
    for (const auto& area : {LoginArea(), AccountArea(), ListArea(), WorldArea(), PossessionArea(), ScriptArea(), WhisperArea(),
                             StatusArea(), ObjectInfoArea(), MemberListArea(), BoardArea(), ConversationArea(), SwitchArea(), ShopArea(), ProtectorRows(),
                             ExchangeArea(), CharacterInfoArea()})
        for (const HandlerRow& row : area) handlers_[row.type] = row.handler;
    std::string scriptError;
    // A failed load is only logged and the server still comes up. No sink can be set this early,
    // so such lines are found through Log.
    if (!scripts_.Load(options_.scripts.empty() ? ScriptStore::DefaultFolder() : options_.scripts, &scriptError))
        AddLog("scripts: " + scriptError);
    // A negative option means the language of the system.
    language_ = options_.language >= 0 ? options_.language : LanguageMan::SystemLanguageIndex();
    for (const auto& [id, password] : options_.accounts) accounts_[id] = Account{password, true, {}};
    for (const auto& [account, name] : options_.friends) community_.MakeFriends(account, name);
    if (options_.world.empty())
        maps_.LoadDescribed();
    else if (!maps_.Load(options_.world))
        AddLog("world " + options_.world + ": " + maps_.Error());
    others_ = std::make_unique<WorldOthers>(maps_);
}

// Sends an account answer at once, or keeps it while "hold-account" is in force. It is kept under
// the connection's id and not a pointer, since the connection may be gone by the time
// "release-account" sends it.
void TestServer::AnswerAccount(Connection& c, const ServerMessage& m) {
    if (holdAccount_) {
        AddLog("#" + std::to_string(c.id) + " holding " + m.name + " " + m.line);
        heldAccount_.emplace_back(c.id, m);
        return;
    }
    Send(c, m);
}

// Copies the looks out under the lock, so the caller holds no reference into the map. For an
// unknown id the output is left as it was.
bool TestServer::AccountLooks(const std::u16string& id, std::array<uint8_t, 5>* out) const {
    std::lock_guard<std::mutex> hold(lock_);
    const auto it = looks_.find(id);
    if (it == looks_.end()) return false;
    *out = it->second;
    return true;
}

TestServer::~TestServer() { Stop(); }

// The sink is called with lock_ held and on whichever thread logs. It must not call back into
// AddLog, Log or another method that takes lock_, because the mutex is not recursive.
void TestServer::SetLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> hold(lock_);
    sink_ = std::move(sink);
}

void TestServer::SetBrowserText(const std::u16string& text) {
    std::lock_guard<std::mutex> hold(lock_);
    browserText_ = text;
}

// Takes lock_ itself, so no caller may hold it. The line is stored before the waiters are woken,
// and each of them looks through the log again.
void TestServer::AddLog(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    log_.push_back(line);
    if (sink_) sink_(line);
    logged_.notify_all();
}

std::vector<std::string> TestServer::Log() const {
    std::lock_guard<std::mutex> hold(lock_);
    return log_;
}

// Looks at the lines from index "from" on, so a line already logged counts at once. A caller that
// wants only new lines passes the log's size from before its action. Returns false when the time
// runs out; the lock is released while waiting, so other threads can log.
bool TestServer::WaitForLog(const std::string& text, uint32_t timeoutMs, size_t from) const {
    std::unique_lock<std::mutex> hold(lock_);
    return logged_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
        for (size_t i = from; i < log_.size(); ++i) {
            if (log_[i].find(text) != std::string::npos) return true;
        }
        return false;
    });
}

// Opens the listening socket, then the club responder if it is configured, and starts the thread
// last, since Run uses both listen_ and wake_ from its first pass. The failure paths close the
// socket and leave running_ unset, so Stop has no thread to join.
bool TestServer::Start() {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0) return false;
    const int yes = 1;
    // Lets a new server bind a port whose earlier connections are still in TIME_WAIT.
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options_.port);
    address.sin_addr.s_addr = kLoopback;
    socklen_t length = sizeof address;
    // With port 0 the system picks a free port at bind. Reading the address back is what gives
    // port_ its real value, which transfers and the server list then carry.
    if (bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listen_, 16) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listen_);
        listen_ = -1;
        return false;
    }
    port_ = ntohs(address.sin_port);
    if (!options_.clubCertificate.empty() && !options_.clubKey.empty()) {
        club_ = std::make_unique<ClubResponder>(options_.clubCertificate, options_.clubKey, options_.clubAccounts);
        club_->SetLogSink([this](const std::string& line) { AddLog(line); });
        if (!club_->Start()) {
            club_.reset();
            close(listen_);
            listen_ = -1;
            return false;
        }
        // The club check goes to the responder unless a test sets another format.
        const std::string port = std::to_string(club_->Port());
        // The port is decimal digits only, so widening it character by character is a correct
        // conversion to UTF-16.
        SetBrowserText(u"https://localhost:" + std::u16string(port.begin(), port.end()) + u"/check?id=%s&pw=%s");
    }
    // Non-blocking, so the read in Run cannot stall the thread if the counter is already zero.
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

// Ends the thread first and only then frees what it used; closing connections before the join
// would pull descriptors from under Run. The running_ test lets the destructor call this again
// after an explicit Stop. It must not be called on the server thread, which cannot join itself.
void TestServer::Stop() {
    if (club_) club_->Stop();
    if (!running_) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Goes straight into the queue, where Run looks for this word itself before it would hand
        // the line to RunControl.
        controls_.push_back("stop");
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wake_, &one, sizeof one);
    thread_.join();
    running_ = false;
    board_.reset();
    for (auto& c : connections_) close(c->fd);
    connections_.clear();
    close(listen_);
    close(wake_);
    listen_ = wake_ = -1;
}

// True means the line was accepted, not that it has run: apart from "club" and "browser", which
// act on the calling thread, lines wait for Run. Their outcome shows in the log. An unknown verb
// gives false and is not queued.
bool TestServer::Control(const std::string& line) {
    const std::string verb = ControlLine(line).Verb();
    if (verb == "club") return club_ && club_->Control(line);
    if (verb == "browser") {
        // "browser TEXT": the format of the club check (UTF-8, the rest of the line).
        SetBrowserText(platform::FromUtf8(line.size() > 8 ? line.substr(8) : std::string()));
        return true;
    }
    // A verb handled in RunControl has to pass this list or one of the IsVerb checks, or its lines
    // are turned away here.
    static const char* kVerbs[] = {"send",         "raw",           "transfer", "bad", "close",
                                   "hold-account", "release-account", "mapcheck", "hour", "fieldmap", "refuse-next", "level",
                                   "script",       "emit",            "friendrequest", "board", "npc"};
    if (std::none_of(std::begin(kVerbs), std::end(kVerbs), [&](const char* v) { return verb == v; }) &&
        !WorldOthers::IsVerb(verb) && !WorldFights::IsVerb(verb) && !IsMessageVerb(verb) && !GroupArea::IsVerb(verb) &&
        !ProtectorArea::IsVerb(verb) && !ExchangeTable::IsVerb(verb))
        return false;
    {
        std::lock_guard<std::mutex> hold(lock_);
        controls_.push_back(line);
    }
    // Written after the line is queued: the other way round, Run could wake, find nothing and
    // sleep again. Several writes may merge into one wake-up, which loses nothing because Run
    // takes the whole queue.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(wake_, &one, sizeof one);
    return true;
}

// Relies on Accept adding at the end. The pointer is good until CloseConnection removes that
// connection; null means none is open.
TestServer::Connection* TestServer::Newest() {
    return connections_.empty() ? nullptr : connections_.back().get();
}

// The server thread's loop. Each pass waits for input or the next timed event, advances the world,
// runs the queued control lines, accepts a newcomer and then reads from the connections that had
// input.
void TestServer::Run() {
    othersTick_ = std::chrono::steady_clock::now();
    for (;;) {
        // Rebuilt on each pass because connections come and go. Slot 0 is the listener, slot 1 the
        // wake-up and the connections start at slot 2; the code below counts on this order.
        std::vector<pollfd> fds{{listen_, POLLIN, 0}, {wake_, POLLIN, 0}};
        for (const auto& c : connections_) fds.push_back({c->fd, POLLIN, 0});
        // Awake when the next mover is due while a player stands in the world.
        const bool anyoneIn = std::any_of(connections_.begin(), connections_.end(),
                                          [this](const auto& c) { return MapInWorld(*c) != 0; });
        int64_t due = anyoneIn ? others_->UntilNext() : -1;
        // Picks the smallest of the times, where a negative one means nothing is due. With -1, 40,
        // 25 and -1, due becomes 25.
        for (const int64_t fight : {fights_.UntilNext(), attacks_.UntilNext(), UntilManufacture()})
            if (anyoneIn && fight >= 0 && (due < 0 || fight < due)) due = fight;
        // Without a due time, poll waits until a descriptor is ready. Otherwise 25 becomes a wait
        // of 26 ms, so the timeout does not end just before the event, and no wait is longer than
        // 60000 ms.
        const int wait = due < 0 ? -1 : static_cast<int>(std::min<int64_t>(due + 1, 60000));
        const int polled = poll(fds.data(), fds.size(), wait);
        AdvanceOthers();
        if (polled < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) {
            uint64_t count;
            // Reading sets the counter back to zero; without it poll would report the wake-up
            // again on every pass.
            [[maybe_unused]] const ssize_t n = read(wake_, &count, sizeof count);
            std::deque<std::string> lines;
            {
                std::lock_guard<std::mutex> hold(lock_);
                // The lock covers only the swap. Running a line under it would deadlock, as
                // RunControl logs and AddLog takes the same lock.
                lines.swap(controls_);
            }
            for (const std::string& line : lines) {
                // Lines queued behind the stop are dropped.
                if (line == "stop") return;
                RunControl(line);
            }
        }
        if (fds[0].revents) Accept();
        // Connections served in this pass may close (and leave the list).
        std::vector<int> ready;
        for (size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents) ready.push_back(fds[i].fd);
        }
        for (const int fd : ready) {
            // Looked up afresh for each descriptor, since serving an earlier one may have erased
            // entries and left saved pointers dangling.
            auto it = std::find_if(connections_.begin(), connections_.end(), [fd](const auto& c) { return c->fd == fd; });
            if (it != connections_.end()) ServeReadable(**it);
        }
    }
}

void TestServer::Accept() {
    const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    auto c = std::make_unique<Connection>();
    // Ids only count up, unlike descriptors, which the system reuses. Held answers and the check
    // in ServeReadable therefore go by id.
    c->id = nextId_++;
    c->fd = fd;
    AddLog("#" + std::to_string(c->id) + " connected" + (options_.armour ? " (armour)" : " (binary)"));
    // Goes out unwrapped, ahead of any framed message; its letter differs between the armoured and
    // the binary form.
    const uint8_t greeting[] = {27, static_cast<uint8_t>(options_.armour ? 'S' : 'C'), '\n'};
    WriteRaw(*c, greeting, sizeof greeting);
    connections_.push_back(std::move(c));
}

// Destroys the connection, so the caller must not touch c afterwards.
void TestServer::CloseConnection(Connection& c, const std::string& why) {
    AddLog("#" + std::to_string(c.id) + " " + why);
    // A session handed over to a newer connection stays in the world there.
    if (std::none_of(connections_.begin(), connections_.end(),
                     [&](const auto& each) { return each.get() != &c && each->session == c.session; }))
        LeaveMap(c);
    close(c.fd);
    // Copied because remove_if may destroy c while it shifts the pointers, and the comparison
    // still needs the number.
    const int fd = c.fd;
    connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                      [fd](const auto& each) { return each->fd == fd; }),
                       connections_.end());
}

// Reads once per pass, up to 16384 bytes. One read may hold several messages or just part of one;
// the connection's own reader keeps the unfinished part for the next call.
void TestServer::ServeReadable(Connection& c) {
    uint8_t buffer[16384];
    const ssize_t got = recv(c.fd, buffer, sizeof buffer, 0);
    // Zero means that the peer has closed. An interrupted or empty read is no reason to close and
    // is left for the next poll.
    if (got <= 0) {
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
        CloseConnection(c, c.anything ? "closed by the client" : "closed before sending anything (probe)");
        return;
    }
    c.anything = true;
    // Saved now because HandlePayload may destroy c, and the check at the end of the loop can then
    // no longer read it.
    const int id = c.id;
    size_t at = 0;
    while (at < static_cast<size_t>(got)) {
        bool done = false;
        if (options_.armour) {
            // Feed returns how many bytes it took and sets done once a payload is complete, so the
            // loop goes on behind that message with the rest of the buffer.
            at += c.armourIn.Feed(buffer + at, static_cast<size_t>(got) - at, &done);
            if (done) HandlePayload(c, c.armourIn.Payload(), c.armourIn.Length());
        } else {
            at += c.frames.Feed(buffer + at, static_cast<size_t>(got) - at, &done);
            if (done) HandlePayload(c, c.frames.Payload(), c.frames.Length());
        }
        // The payload may have ended the connection.
        if (std::none_of(connections_.begin(), connections_.end(), [id](const auto& each) { return each->id == id; }))
            return;
    }
}

// Takes one unwrapped payload: deciphers it unless its first byte marks it as sent in clear, reads
// its fields, logs it and passes it to HandleMessage. A payload that cannot be read is logged as
// refused, and the connection stays open.
void TestServer::HandlePayload(Connection& c, const uint8_t* raw, size_t n) {
    const std::string who = "#" + std::to_string(c.id);
    if (n == 0) return;
    std::vector<uint8_t> message(raw, raw + n);
    // The armour brings whole groups: up to two zero fill bytes follow the payload.
    if (!Cipher::IsClearSent(raw[0])) {
        std::vector<uint8_t> out(n + 1);
        const long length = c.cipher.Decipher(raw, n, out.data());
        if (length < 1) {
            AddLog(who + " refused: enciphered payload shorter than 2 bytes");
            return;
        }
        message.assign(out.begin(), out.begin() + length);
    }
    if (!c.tagged) {
        // Both forms are passed on, because a ticket comes in clear and the tag may need
        // deciphering again under an older key.
        HandleFirst(c, message.data(), message.size(), raw, n);
        return;
    }
    // The client answered under the new key: what was held back goes out now.
    if (c.awaitingKeyAck) {
        // Cleared before the loop; otherwise SendPayload would put each payload back on hold. They
        // are enciphered only now, under the new key.
        c.awaitingKeyAck = false;
        auto held = std::move(c.heldBack);
        auto heldLog = std::move(c.heldBackLog);
        for (size_t i = 0; i < held.size(); ++i) SendPayload(c, held[i], heldLog[i]);
    }
    ClientMessage m;
    std::string reason;
    const bool read = ReadClientMessage(message.data(), message.size(), language_, &m, &reason, UseForm(c, message));
    const char* name = ClientMessageName(message[0]);
    const std::string head = who + " C " + std::to_string(message[0]) + " " + (name ? name : "?");
    if (read) {
        // Behind the fields only the armour's zero fill may follow (zero before deciphering).
        const size_t extra = message.size() - m.consumed;
        // Counted from the end of the raw bytes, since deciphering can change the length and turns
        // fill into other values. With 12 raw bytes and 2 extra, raw bytes 10 and 11 must be zero.
        const size_t rawExtraStart = n - extra;
        const bool fillOk = options_.armour && extra <= 2 &&
                            std::all_of(raw + rawExtraStart, raw + n, [](uint8_t b) { return b == 0; });
        if (extra != 0 && !fillOk) {
            AddLog(head + " refused: " + std::to_string(extra) + " bytes behind the fields: " + m.line);
            return;
        }
    }
    if (!read) {
        AddLog(head + " refused: " + reason + (m.line.empty() ? "" : ": " + m.line));
        return;
    }
    if (m.type == kException) {
        // Only the size of the text is logged, not the text itself.
        AddLog(head + " kind " + std::to_string(m.numbers[0]) + " length " + std::to_string(m.texts[0].size()));
    } else {
        AddLog(head + (m.line.empty() ? "" : " " + m.line));
    }
    HandleMessage(c, m);
}

// A new connection gets in by one of three ways: a ticket from a transfer, the tag under the
// default key, or the tag under a key given earlier. Anything else closes it. The caller returns
// straight afterwards, as c may be gone.
void TestServer::HandleFirst(Connection& c, const uint8_t* message, size_t n, const uint8_t* raw, size_t rawLength) {
    const std::string who = "#" + std::to_string(c.id);
    // A hand-over: the ticket in clear continues a session.
    if (raw[0] == kTransferServer) {
        std::vector<uint8_t> ticket(raw + 1, raw + rawLength);
        // Drops two zeros at most: 18 bytes ending in two zeros shrink to 16, and then the count
        // of dropped bytes stops the loop. A ticket's own bytes are at risk in no case, since
        // Scrambled makes no zero.
        while (options_.armour && !ticket.empty() && ticket.back() == 0 && rawLength - 1 - ticket.size() < 2)
            ticket.pop_back();
        auto it = tickets_.find(ticket);
        if (it == tickets_.end()) {
            AddLog(who + " C 16 CTransferServerPacket " + Hex(ticket));
            CloseConnection(c, "closed: unknown ticket");
            return;
        }
        // Both connections now share one session, which is why CloseConnection looks for another
        // holder before leaving the map.
        c.session = it->second;
        // A ticket works once.
        tickets_.erase(it);
        c.cipher.SetKeyNow(c.session->key.data(), c.session->key.size());
        c.cipher.BuildTable(c.session->mode);
        c.tagged = true;
        AddLog(who + " C 16 CTransferServerPacket " + Hex(ticket));
        AddLog(who + " session continued" +
               (c.session->account.empty() ? "" : " for \"" + Narrow(c.session->account) + "\""));
        ContinueInWorld(c);
        return;
    }
    const auto isTag = [&](const uint8_t* m, size_t length) {
        // The armour may add fill bytes behind the five letters.
        return length >= sizeof kTag && std::memcmp(m, kTag, sizeof kTag) == 0 &&
               (length == sizeof kTag || (options_.armour && length <= sizeof kTag + 2));
    };
    if (isTag(message, n)) {
        c.tagged = true;
        AddLog(who + " tag under the default key");
        return;
    }
    // A reconnecting client keeps the key and table it was given.
    for (auto it = keysGiven_.rbegin(); it != keysGiven_.rend(); ++it) {
        Cipher trial;
        trial.SetKeyNow(it->key.data(), it->key.size());
        trial.BuildTable(it->mode);
        std::vector<uint8_t> out(rawLength + 1);
        const long length = trial.Decipher(raw, rawLength, out.data());
        if (length > 0 && isTag(out.data(), static_cast<size_t>(length))) {
            c.cipher = trial;
            c.tagged = true;
            c.session->key = it->key;
            c.session->mode = it->mode;
            // Marks the key as settled, so AnswerVersion will offer this one again and not make a
            // new one.
            c.session->keyed = true;
            AddLog(who + " tag under the key given on #" + std::to_string(it->connection));
            return;
        }
    }
    CloseConnection(c, "closed: no tag");
}

void TestServer::HandleMessage(Connection& c, ClientMessage& m) {
    // A type without a handler has been logged already and is otherwise ignored.
    if (const Handler handler = handlers_[m.type]) (this->*handler)(c, m);
    const Session& s = *c.session;
    // Sends the configured fault once per connection, and only when the client has answered under
    // its key. HandlePayload clears awaitingKeyAck first, so the fault can follow that very
    // answer.
    if (!options_.bad.empty() && !c.badSent && s.keyed && !c.awaitingKeyAck) {
        c.badSent = true;
        SendBad(c, options_.bad);
    }
}

// Gives the session its key and mode, or repeats those it already has, and sends them with a
// checksum of the server list. From then on the connection waits for a message from the client
// before it sends anything enciphered.
void TestServer::AnswerVersion(Connection& c) {
    Session& s = *c.session;
    if (!s.keyed) {
        ++sessionCounter_;
        s.key = Scrambled(sessionCounter_, 1, kKeySize);
        // Keeps the mode within 1 to 9: counter 8 gives 9, and counter 9 gives 1.
        s.mode = static_cast<uint8_t>(1 + sessionCounter_ % 9);
        s.keyed = true;
        keysGiven_.push_back({s.key, s.mode, c.id});
    }
    const ServerMessage list = MultiServer(worldgen::TestGameServers(port_).servers);
    const uint32_t crc = static_cast<uint32_t>(crc32(0, list.inner.data(), static_cast<uInt>(list.inner.size())));
    // Must come before the switch below: the client learns the key from this answer and could not
    // read it under that key. Setting awaitingKeyAck earlier could also hold the answer itself
    // back.
    Send(c, VersionGoOn(crc, s.mode, s.key));
    c.cipher.SetKeyNow(s.key.data(), s.key.size());
    c.cipher.BuildTable(s.mode);
    c.awaitingKeyAck = true;
}

// Builds the log line but leaves the logging to SendPayload, so a message held back appears in the
// log when it goes out.
void TestServer::Send(Connection& c, const ServerMessage& m) {
    const std::string line = "#" + std::to_string(c.id) + " S " + std::to_string(m.type) + " " + m.name +
                             (m.line.empty() ? "" : " " + m.line);
    SendPayload(c, m.payload, line);
}

// Sends clear types at once, even past messages on hold, and enciphers the others under the
// connection's current key. While the key is unconfirmed, those are stored as plain payloads with
// their log lines, in matching order. An empty payload is dropped without a log line.
void TestServer::SendPayload(Connection& c, const std::vector<uint8_t>& payload, const std::string& logLine) {
    if (payload.empty()) return;
    const bool clear = Cipher::IsClearReceived(payload[0]);
    if (!clear && c.awaitingKeyAck) {
        c.heldBack.push_back(payload);
        c.heldBackLog.push_back(logLine);
        return;
    }
    if (!logLine.empty()) AddLog(logLine);
    if (clear) {
        WriteWrapped(c, payload.data(), payload.size());
        return;
    }
    std::vector<uint8_t> out(payload.size() + 2);
    const size_t n = c.cipher.Encipher(payload.data(), payload.size(), out.data());
    WriteWrapped(c, out.data(), n);
}

void TestServer::WriteWrapped(Connection& c, const uint8_t* payload, size_t n) {
    if (options_.armour) {
        // Sized by LinesSize first, then cut to the length Write reports.
        std::string lines(ArmourWriter::LinesSize(n), '\0');
        lines.resize(c.armourOut.Write(payload, n, lines.data()));
        WriteRaw(c, reinterpret_cast<const uint8_t*>(lines.data()), lines.size());
    } else {
        std::vector<uint8_t> frame(n + FrameWriter::kHeaderSize);
        FrameWriter::Write(payload, n, frame.data());
        WriteRaw(c, frame.data(), frame.size());
    }
}

// Loops because send may take only part of the bytes. On an error the rest is dropped without a
// word; the connection is not closed here, so callers can go on using c.
void TestServer::WriteRaw(Connection& c, const uint8_t* bytes, size_t n) {
    size_t done = 0;
    while (done < n) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error; the default signal would end
        // the whole process.
        const ssize_t sent = send(c.fd, bytes + done, n - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return;
        done += static_cast<size_t>(sent);
    }
}

// Sends one deliberate fault and then a good message, which shows whether the client has
// recovered. Only "truncated" also closes the connection, so c must not be used after that mode.
// An unknown mode sends just the good message.
void TestServer::SendBad(Connection& c, const std::string& mode) {
    const std::string who = "#" + std::to_string(c.id);
    AddLog(who + " bad " + mode);
    const ServerMessage good = Check(0, u"good");
    const auto enciphered = [&](const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> out(payload.size() + 2);
        out.resize(c.cipher.Encipher(payload.data(), payload.size(), out.data()));
        return out;
    };
    if (mode == "truncated") {
        const std::vector<uint8_t> body = enciphered(good.payload);
        if (options_.armour) {
            std::string lines(ArmourWriter::LinesSize(body.size()), '\0');
            lines.resize(c.armourOut.Write(body.data(), body.size(), lines.data()));
            // Half of the armoured text goes out, so its end is missing when the good message
            // follows.
            WriteRaw(c, reinterpret_cast<const uint8_t*>(lines.data()), lines.size() / 2);
        } else {
            // The length field says 100, but only the short enciphered message follows, so a
            // reader still waiting would take the next message as part of this one.
            const uint8_t header[] = {FrameWriter::kMarker, 0, 100};
            WriteRaw(c, header, sizeof header);
            WriteRaw(c, body.data(), body.size());
        }
        Send(c, good);
        CloseConnection(c, "closed after a truncated message");
        return;
    }
    if (mode == "length") {
        if (options_.armour) {
            const std::string overlong = "*" + std::string(20000, ';') + ".\n";
            WriteRaw(c, reinterpret_cast<const uint8_t*>(overlong.data()), overlong.size());
        } else {
            const uint8_t empty[] = {FrameWriter::kMarker, 0, 0};
            WriteRaw(c, empty, sizeof empty);
            // The length goes high byte first: 20000 is 78 * 256 + 32. The body consists of marker
            // bytes, so a reader that skips the header meets what look like new frames.
            std::vector<uint8_t> big{FrameWriter::kMarker, 20000 >> 8, 20000 & 0xFF};
            big.resize(big.size() + 20000, FrameWriter::kMarker);
            WriteRaw(c, big.data(), big.size());
        }
    } else if (mode == "garbage") {
        // Nothing that starts a frame or a message, or ends one.
        std::vector<uint8_t> junk(64);
        for (size_t i = 0; i < junk.size(); ++i) {
            uint8_t b = static_cast<uint8_t>(i * 37 + 11);
            if (b == FrameWriter::kMarker || b == '*' || b == '.') b = 'q';
            junk[i] = b;
        }
        WriteRaw(c, junk.data(), junk.size());
    } else if (mode == "unknown-type") {
        // Wrapping and cipher are handled as usual; only the type is wrong.
        SendPayload(c, {1, 2, 3, 4}, who + " S 1 (no such message)");
    } else if (mode == "short-body") {
        std::vector<uint8_t> cut = good.payload;
        cut.resize(3);
        SendPayload(c, cut, who + " S 2 SCheckPacket (cut short)");
    } else if (mode == "armour-digit" || mode == "armour-count") {
        if (options_.armour) {
            const std::vector<uint8_t> body = enciphered(good.payload);
            std::string lines(ArmourWriter::LinesSize(body.size()), '\0');
            lines.resize(c.armourOut.Write(body.data(), body.size(), lines.data()));
            if (mode == "armour-digit") {
                // Moving by 5 within the ten digits always gives a different digit: 3 becomes 8
                // and 7 becomes 2.
                lines[1] = static_cast<char>('0' + (lines[1] - '0' + 5) % 10);
            } else {
                lines[2] = static_cast<char>(lines[2] == ':' ? '9' : lines[2] + 1);
            }
            WriteRaw(c, reinterpret_cast<const uint8_t*>(lines.data()), lines.size());
        }
    } else if (mode == "key0" || mode == "key200" || mode == "mode12") {
        // The server itself keeps its key: a client that took this would be out of step.
        const std::vector<uint8_t> key = mode == "key0" ? std::vector<uint8_t>{} : mode == "key200"
                                                                                       ? Scrambled(7, 7, 200)
                                                                                       : c.session->key;
        Send(c, VersionGoOn(0, mode == "mode12" ? 12 : c.session->mode, key));
    } else if (mode == "cipher") {
        // Enciphered and logged by hand, because Send would use the connection's own, matching
        // cipher.
        Cipher wrong;
        wrong.SetKeyNow("wrongkey");
        wrong.BuildTable(c.session->mode);
        const ServerMessage badGuy = BadGuy(1, 0, kBadGuyCheckValue);
        std::vector<uint8_t> out(badGuy.payload.size() + 2);
        out.resize(wrong.Encipher(badGuy.payload.data(), badGuy.payload.size(), out.data()));
        AddLog(who + " S 74 SBadGuyPacket under a wrong key");
        WriteWrapped(c, out.data(), out.size());
    } else if (mode.rfind("script-", 0) == 0) {
        Send(c, ScriptBadMessage(mode));
    }
    Send(c, good);
}

// Runs one queued line on the server thread. The areas are asked in turn and the first that takes
// the line ends the search; what is left is handled below, mostly on the newest connection.
void TestServer::RunControl(const std::string& line) {
    if (RunWorldControl(line) || RunFieldMapControl(line) || RunMessageControl(line) || RunScriptControl(line) ||
        RunCommunityControl(line) || RunGroupControl(line) || RunBoardControl(line) || RunNpcControl(line) || RunProtectorControl(line) ||
        RunExchangeControl(line))
        return;
    ControlLine words(line);
    const std::string& verb = words.Verb();
    if (WorldOthers::IsVerb(verb) || WorldFights::IsVerb(verb)) {
        RunOthersControl(line);
        return;
    }
    if (line == "hold-account") {
        holdAccount_ = true;
        AddLog("control: account answers held");
        return;
    }
    if (line == "release-account") {
        holdAccount_ = false;
        AddLog("control: account answers released");
        // The list is emptied before the sending starts. Answers go out in the order they were
        // held, and those for connections since closed are dropped.
        for (auto& [id, m] : std::exchange(heldAccount_, {})) {
            const auto it = std::find_if(connections_.begin(), connections_.end(), [id = id](const auto& each) { return each->id == id; });
            if (it != connections_.end()) Send(**it, m);
        }
        return;
    }
    if (verb == "emit") {
        // Needs a player in the world, unlike the verbs further down, which take the newest
        // connection in any state.
        Connection* player = NewestInWorld();
        ServerMessage m;
        std::string reason;
        if (!player) {
            AddLog("control without a player in the world: " + line);
        } else if (!BuildEmitted(words.Rest(), &m, &reason)) {
            AddLog("control: refused " + line + ": " + reason);
        } else {
            Send(*player, m);
        }
        return;
    }
    Connection* c = Newest();
    if (!c) {
        AddLog("control without a connection: " + line);
        return;
    }
    if (verb == "send") {
        std::string name;
        int sub = -1;
        words.Word(&name);
        // A missing or unreadable number leaves -1, which ServerSample receives as it is.
        if (!words.AtEnd() && !words.Number(&sub)) sub = -1;
        const ServerMessage m = ServerSample(name, sub);
        if (m.payload.empty()) {
            AddLog("control: no sample " + line);
            return;
        }
        Send(*c, m);
    } else if (verb == "raw") {
        std::string hex;
        words.Word(&hex);
        std::vector<uint8_t> payload;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) {
            uint8_t byte = 0;
            const auto [stop, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
            // The stop check matters for a pair like "1g", where from_chars reads the 1 and
            // reports no error. One bad pair refuses the whole line before anything is sent;
            // "0a1F" gives the bytes 10 and 31.
            if (error != std::errc() || stop != hex.data() + i + 2) {
                AddLog("control: refused " + line + ": not hexadecimal");
                return;
            }
            payload.push_back(byte);
        }
        SendPayload(*c, payload, "#" + std::to_string(c->id) + " S raw " + hex);
    } else if (verb == "transfer") {
        const std::vector<uint8_t> ticket = Scrambled(++sessionCounter_, 2, kTicketSize);
        // The ticket stands for the session itself, not a copy, so the account and key carry over.
        // The old connection stays open here until either side closes it.
        tickets_[ticket] = c->session;
        Send(*c, TransferServer(kLoopback, port_, ticket));
    } else if (verb == "bad") {
        std::string mode;
        words.Word(&mode);
        SendBad(*c, mode);
    } else if (verb == "close") {
        CloseConnection(*c, "closed by the server");
    }
}

}  // namespace testserver
