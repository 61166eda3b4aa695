// The steps of a login-server session that the connect pane and the server selection dialog
// share: the version answer that lets the session go on, the metadata cache refresh, the terms
// text, the hand-over to a game server and the addresses a server names. Each pane keeps one
// session for its connection and supplies its own end steps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/MetaDataSteps.h"
#include "net/MultiServerInfo.h"

class SBadGuyPacket;
class SMetaDataPacket;
class SStipulationPacket;
class STransferServerPacket;
class SVersionCheckPacket;

class ServerSession {
public:
    // Clients below this version ask for the server list without the script and metadata
    // announcements.
    static constexpr uint16_t kFirstAnnouncingVersion = 18;

    // "Server.dat" lies in listFolder (the program's data folder when empty).
    explicit ServerSession(std::u16string listFolder = {});

    // Result 0 of the version answer: the socket's table mode and key, the list checksum kept;
    // then, from version 18 on, the script and metadata announcements are asked for, below it
    // requestList runs at once.
    void OnVersionGoOn(const SVersionCheckPacket& answer, uint16_t clientVersion,
                       const std::function<void()>& requestList);
    uint32_t GetListCrc() const { return listCrc_; }

    // The metadata list and its blobs (MetaDataSteps); endStep runs once per list.
    void OnMetaData(SMetaDataPacket& packet, const std::function<void()>& endStep);
    // Requests outstanding of the current list.
    uint32_t PendingMetaData() const { return metaData_.Pending(); }

    // A fresh list object over "Server.dat" (not loaded).
    MultiServerInfo MakeList() const { return MultiServerInfo(listFolder_); }
    // Saves the list the server sent and keeps it for the rest of the session: a list that
    // cannot be written (a read-only folder, a full disk) still serves the terms, and standard
    // error says it was not saved.
    void StoreList(const MultiServerInfo& list);
    // Loads "Server.dat" into list; true when it loaded and its checksum is the kept one.
    bool LoadCurrentList(MultiServerInfo& list) const;
    // The list is current: the chosen server's id; otherwise the request for the list.
    void RequestServerList(uint8_t serverId) const;
    static void SendChoice(uint8_t serverId);

    // The terms text of a server: a checksum is compared with the cached text (shown when it
    // matches, else the text is asked for); a text is stored when "Server.dat" holds the id,
    // then shown. A text for an id the list does not hold is dropped. The list is the one
    // stored in this session, else "Server.dat".
    void OnStipulation(const SStipulationPacket& packet, uint8_t serverId,
                       const std::function<void(const std::u16string&)>& show);
    // The text as a text pane shows it: every TAB becomes CR.
    static std::u16string TermsForDisplay(std::u16string_view text);

    // Connects to the packet's server keeping the session's modes and key; when a socket is
    // open, sends the ticket and then the version. False when the connection failed.
    static bool HandOver(const STransferServerPacket& packet);

    // Flag 1 switches the crash reporter into mail mode.
    static void OnBadGuy(const SBadGuyPacket& packet);

    // An entry of a link list, chosen by a pseudo-random number; empty for an empty list.
    static std::u16string PickLink(const std::vector<std::u16string>& links);
    // Opens an address a server named: only a web address (platform::IsWebAddress), never a
    // file or another scheme. A refused address is named on standard error. False when it was
    // refused or could not be opened (tests watch through platform::SetAddressOpener).
    static bool OpenServerAddress(std::u16string_view address);
    static bool IsWebAddress(std::u16string_view address);

private:
    std::u16string listFolder_;
    std::optional<MultiServerInfo> storedList_;
    uint32_t listCrc_ = 0;
    MetaDataSteps metaData_;
};
