#include "frontend/ServerSession.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "app/ExceptionHandler.h"
#include "app/MetaDataMan.h"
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

namespace {

std::mutex g_openerMutex;
ServerSession::AddressOpener g_opener;

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

ServerSession::ServerSession(std::u16string listFolder) : listFolder_(std::move(listFolder)) {}

void ServerSession::OnVersionGoOn(const SVersionCheckPacket& answer, uint16_t clientVersion,
                                  const std::function<void()>& requestList) {
    if (Socket* socket = Socket::Instance()) {
        socket->SetTableMode(answer.tableMode);
        socket->SetKey(reinterpret_cast<const char*>(answer.key));
    }
    listCrc_ = answer.listCrc;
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

void ServerSession::RequestBlob(uint8_t value, const std::u16string& name) {
    auto* request = new CMetaDataPacket();
    request->subType = CMetaDataPacket::kRequest;
    request->value = value;
    request->name = name.substr(0, 255);
    request->Send();
}

void ServerSession::OnMetaData(SMetaDataPacket& packet, const std::function<void()>& endStep) {
    MetaDataMan* cache = MetaDataMan::Instance();
    if (packet.subType == SMetaDataPacket::kList) {
        pending_ = 0;
        listOpen_ = true;
        asked_.clear();
        askedAgain_.clear();
        const bool indexLoaded = cache && cache->LoadIndex();
        for (const SMetaDataPacket::Entry& entry : packet.entries) {
            if (indexLoaded) {
                auto elem = std::make_unique<MetaDataElem>();
                if (elem->LoadTempFile(entry.name, entry.crc)) {
                    elem->SetName(entry.name);
                    cache->AddElem(elem.release());
                    continue;
                }
            }
            // A name listed twice is asked for once.
            if (!asked_.insert(entry.name).second) continue;
            RequestBlob(packet.second, entry.name);
            ++pending_;
        }
        // Everything was cached: the index is as it was.
        if (pending_ == 0) {
            listOpen_ = false;
            if (endStep) endStep();
        }
        return;
    }
    if (packet.subType != SMetaDataPacket::kBlob) return;
    // Only a blob asked for by name in the open list is stored: anything else the server
    // sends would fill the cache (and count as an answer) at its will.
    if (!listOpen_ || !asked_.contains(packet.name)) return;
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> blob(packet.TakeBlob(&size));
    bool loaded = false;
    if (cache) {
        if (blob) MetaDataMan::SaveTempFile(packet.name, std::move(blob), size);
        auto elem = std::make_unique<MetaDataElem>();
        if (elem->LoadTempFile(packet.name, packet.crc)) {
            elem->SetName(packet.name);
            cache->AddElem(elem.release());
            loaded = true;
        }
    }
    if (!loaded && listOpen_ && askedAgain_.insert(packet.name).second) {
        // Still outstanding: the second answer decides.
        RequestBlob(1, packet.name);
        return;
    }
    asked_.erase(packet.name);
    FinishOne(endStep);
}

void ServerSession::FinishOne(const std::function<void()>& endStep) {
    if (!listOpen_) return;
    if (pending_ > 0) --pending_;
    if (pending_ > 0) return;
    listOpen_ = false;
    if (MetaDataMan* cache = MetaDataMan::Instance()) cache->SaveIndex();
    if (endStep) endStep();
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
        if (info && list.TextCrc(serverId) == packet.crc) {
            if (show) show(TermsForDisplay(info->terms));
        } else {
            (new CStipulationPacket())->Send();
        }
        return;
    }
    if (packet.subType != SStipulationPacket::kText || !list.Find(serverId)) return;
    list.SetText(serverId, packet.text);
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
    return links[static_cast<size_t>(std::rand()) % links.size()];
}

bool ServerSession::IsWebAddress(std::u16string_view address) {
    return StartsWithNoCase(address, u"http://") || StartsWithNoCase(address, u"https://");
}

bool ServerSession::OpenServerAddress(std::u16string_view address) {
    if (!IsWebAddress(address)) return false;
    AddressOpener opener;
    {
        std::lock_guard<std::mutex> hold(g_openerMutex);
        opener = g_opener;
    }
    return opener ? opener(address) : platform::OpenAddress(address);
}

void ServerSession::SetAddressOpener(AddressOpener opener) {
    std::lock_guard<std::mutex> hold(g_openerMutex);
    g_opener = std::move(opener);
}
