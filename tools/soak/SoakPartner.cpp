// soak_partner PORT ID PASSWORD FRIEND: the headless second player of the soak (tools/soak.sh).
// It logs in on the test server of the loopback port, stands on map 1 at its spawn, prints
// "partner ID" (its character's id) and then, until SIGINT, SIGTERM or the end of the
// connection, keeps talking to the player named FRIEND: a said line every few seconds, every
// third a whisper to FRIEND and every fifth a shout. An exchange that opens (whoever asked) gets
// an offer of money and the partner's confirmation; one still open after a while is cancelled,
// so that the next round can open another. What the server sends is read and forgotten: the
// partner runs for hours in a bounded amount of memory.
#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "net/packets/CExchangePacket.h"
#include "net/packets/CSayPacket.h"
#include "net/packets/CWhisperPacket.h"
#include "net/packets/SExchangePacket.h"
#include "platform/Text.h"
#include "tests/support/RawPlayer.h"
#include "tools/testserver/lib/WorldMaps.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

volatile std::sig_atomic_t stopping = 0;
void Stop(int) { stopping = 1; }

constexpr auto kTalkEvery = 4s;
// The table takes this long before the partner offers, confirms and gives up.
constexpr auto kOfferAfter = 1s, kConfirmAfter = 2s, kCancelAfter = 12s;
constexpr uint8_t kOfferMoney = 3, kCancel = 4, kConfirm = 5;
constexpr uint8_t kClosed = 4;
constexpr uint32_t kMoneyOffered = 10;

// One exchange on the table: the other side's id and where it stands.
struct Table {
    bool open = false;
    uint32_t other = 0;
    Clock::time_point opened;
    bool offered = false, confirmed = false;
};

void SendExchange(testsupport::RawPlayer& player, uint8_t sub, uint32_t other, uint32_t amount = 0) {
    CExchangePacket packet;
    packet.SetAutoDelete(false);
    packet.subType = sub;
    packet.id = other;
    packet.amount = amount;
    player.Send(packet);
}

void Talk(testsupport::RawPlayer& player, const std::u16string& friendName, uint64_t turn) {
    const std::u16string number = platform::FromUtf8(std::to_string(turn));
    if (turn % 3 == 2) {
        CWhisperPacket whisper;
        whisper.SetAutoDelete(false);
        whisper.name = friendName;
        whisper.text = u"psst, line " + number;
        player.Send(whisper);
        return;
    }
    CSayPacket say;
    say.SetAutoDelete(false);
    say.kind = turn % 5 == 4 ? 1 : 0;
    say.text = u"The partner's line " + number + u", a little longer than the last one was";
    player.Send(say);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: soak_partner PORT ID PASSWORD FRIEND\n";
        return 2;
    }
    signal(SIGINT, Stop);
    signal(SIGTERM, Stop);
    const long port = std::strtol(argv[1], nullptr, 10);
    testserver::WorldMaps maps;
    maps.LoadDescribed();
    const testserver::ServerMap* town = maps.Find(1);
    testsupport::RawPlayer player;
    if (port <= 0 || port > 65535 || !town ||
        !player.Enter(static_cast<uint16_t>(port), platform::FromUtf8(argv[2]), platform::FromUtf8(argv[3]), 1,
                      town->checksum)) {
        std::cerr << "soak_partner: could not enter the world on port " << port << "\n";
        return 1;
    }
    const std::u16string friendName = platform::FromUtf8(argv[4]);
    std::cout << "partner " << player.Id() << std::endl;

    Table table;
    uint64_t turn = 0;
    Clock::time_point nextTalk = Clock::now() + kTalkEvery;
    while (!stopping) {
        if (!player.ReadFor(100)) {
            std::cerr << "soak_partner: the server ended the connection\n";
            return 1;
        }
        for (const auto& packet : player.TakeAll()) {
            const auto* exchange = dynamic_cast<const SExchangePacket*>(packet.get());
            if (!exchange) continue;
            if (exchange->subType == SExchangePacket::kStart) {
                table = Table{true, exchange->id, Clock::now()};
            } else if (exchange->subType == kClosed ||
                       exchange->text.find(u"done") != std::u16string::npos ||
                       exchange->text.find(u"failed") != std::u16string::npos) {
                table.open = false;
            }
        }
        const Clock::time_point now = Clock::now();
        if (table.open) {
            if (!table.offered && now - table.opened >= kOfferAfter) {
                SendExchange(player, kOfferMoney, table.other, kMoneyOffered);
                table.offered = true;
            } else if (!table.confirmed && now - table.opened >= kConfirmAfter) {
                SendExchange(player, kConfirm, table.other);
                table.confirmed = true;
            } else if (now - table.opened >= kCancelAfter) {
                SendExchange(player, kCancel, table.other);
                table.open = false;
            }
        }
        if (now >= nextTalk) {
            Talk(player, friendName, turn++);
            nextTalk = now + kTalkEvery;
        }
    }
    return 0;
}
