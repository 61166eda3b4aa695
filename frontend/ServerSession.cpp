/*
 * Carries a login-server connection from the accepted version answer to the hand-over, turning
 * each answer into the next request. The version answer leaves a checksum in listCrc_, and that
 * value later decides whether "Server.dat" can stand in for a list from the server. A list
 * received in the session is kept in storedList_ and from then on takes precedence over the file
 * when terms are looked up. What follows on screen comes in as callbacks, so no dialog is touched
 * here.
 */
#include "frontend/ServerSession.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ExceptionHandler.h"
#include "frontend/FrontConnection.h"
#include "net/Socket.h"
#include "net/packets/CMetaDataPacket.h"
#include "net/packets/CMultiServerPacket.h"
#include "net/packets/CScriptPacket.h"
#include "net/packets/CStipulationPacket.h"
#include "net/packets/CTransferServerPacket.h"
#include "net/packets/CVersionPacket.h"
#include "net/packets/SBadGuyPacket.h"
#include "net/packets/SMetaDataPacket.h"
#include "net/packets/SStipulationPacket.h"
#include "net/packets/STransferServerPacket.h"
#include "net/packets/SVersionCheckPacket.h"
#include "platform/Process.h"

ServerSession::ServerSession(std::u16string listFolder) : listFolder_(std::move(listFolder)) {}

void ServerSession::OnVersionGoOn(const SVersionCheckPacket& answer, uint16_t clientVersion,
                                  const std::function<void()>& requestList) {
    // Mode and key are set before the requests below are made. Without a socket they are skipped,
    // but the checksum is still kept.
    if (Socket* socket = Socket::Instance()) {
        socket->SetTableMode(answer.tableMode);
        socket->SetKey(reinterpret_cast<const char*>(answer.key));
    }
    listCrc_ = answer.listCrc;
    // Version 17 runs requestList and ends here. Version 18 sends both announcements instead, and
    // requestList is not called on that path.
    if (clientVersion < kFirstAnnouncingVersion) {
        if (requestList) requestList();
        return;
    }
    auto* script = new CScriptPacket();
    script->subType = CScriptPacket::kAnnounce;
    script->Send();
    auto* meta = new CMetaDataPacket();
    meta->subType = CMetaDataPacket::kAnnounce;
    meta->Send();
}

void ServerSession::OnMetaData(SMetaDataPacket& packet, const std::function<void()>& endStep) {
    metaData_.OnMetaData(packet, endStep);
}

bool ServerSession::LoadCurrentList(MultiServerInfo& list) const {
    return list.Load() && list.ListCrc() == listCrc_;
}

void ServerSession::SendChoice(uint8_t serverId) {
    auto* packet = new CMultiServerPacket();
    packet->subType = CMultiServerPacket::kCurrent;
    packet->serverId = serverId;
    packet->Send();
}

void ServerSession::RequestServerList(uint8_t serverId) const {
    MultiServerInfo list = MakeList();
    // serverId goes out only when the file is current. The request for a list carries no id, so
    // the choice is still to be sent once the list is there.
    if (LoadCurrentList(list)) {
        SendChoice(serverId);
        return;
    }
    auto* packet = new CMultiServerPacket();
    packet->subType = CMultiServerPacket::kSendList;
    packet->Send();
}

void ServerSession::StoreList(const MultiServerInfo& list) {
    storedList_ = list;
    if (!list.Save()) std::fprintf(stderr, "The server list could not be saved; it is kept for this session only.\n");
}

void ServerSession::OnStipulation(const SStipulationPacket& packet, uint8_t serverId,
                                  const std::function<void(const std::u16string&)>& show) {
    MultiServerInfo list = MakeList();
    if (storedList_) {
        list = *storedList_;
    } else {
        list.Load();
    }
    if (packet.subType == SStipulationPacket::kChecksum) {
        const ServerInfo* info = list.Find(serverId);
        // An id the list does not hold and a differing checksum are treated alike: the text is
        // requested, and its answer arrives as kText and takes the path below.
        if (info && list.TextCrc(serverId) == packet.crc) {
            if (show) show(TermsForDisplay(info->terms));
        } else {
            (new CStipulationPacket())->Send();
        }
        return;
    }
    // Past this line the id is known to be in the list, which the unchecked use of Find at the end
    // relies on.
    if (packet.subType != SStipulationPacket::kText || !list.Find(serverId)) return;
    list.SetText(serverId, packet.text);
    // The text goes back to where the list came from: a kept list is renewed in memory and on
    // disk, one read from the file only on disk.
    if (storedList_) {
        StoreList(list);
    } else {
        list.Save();
    }
    if (show) show(TermsForDisplay(list.Find(serverId)->terms));
}

std::u16string ServerSession::TermsForDisplay(std::u16string_view text) {
    std::u16string copy(text);
    for (char16_t& c : copy) {
        // Only the copy changes, so the stored terms keep their TABs. "a\tb" is shown as "a\rb",
        // with the length unchanged.
        if (c == u'\t') c = u'\r';
    }
    return copy;
}

bool ServerSession::HandOver(const STransferServerPacket& packet) {
    if (!FrontConnection::OpenHandOver(packet.address, packet.port)) return false;
    auto* ticket = new CTransferServerPacket();
    ticket->ticket = packet.ticket;
    ticket->Send();
    (new CVersionPacket())->Send();
    return true;
}

void ServerSession::OnBadGuy(const SBadGuyPacket& packet) {
    if (packet.flag != 1) return;
    if (ExceptionHandler* handler = ExceptionHandler::Instance()) handler->SetMailMode(1);
}

std::u16string ServerSession::PickLink(const std::vector<std::u16string>& links) {
    if (links.empty()) return {};
    // The empty case has to be gone by now, as a remainder by 0 is undefined. With 3 links, a
    // random 7 picks index 1.
    return links[static_cast<size_t>(std::rand()) % links.size()];
}

bool ServerSession::IsWebAddress(std::u16string_view address) { return platform::IsWebAddress(address); }

bool ServerSession::OpenServerAddress(std::u16string_view address) {
    if (!IsWebAddress(address)) {
        const std::u16string shown(address.substr(0, 80));
        std::string printable;
        // The text comes from the server, so at most 80 characters are printed and those outside
        // 0x21 to 0x7E become '?'. "a b" appears as "a?b", and no line break or control character
        // reaches the terminal.
        for (const char16_t c : shown) printable.push_back(c > 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
        std::fprintf(stderr, "A server address was not opened (only http and https in printable ASCII): %s\n",
                     printable.c_str());
        return false;
    }
    return platform::OpenAddress(address);
}
