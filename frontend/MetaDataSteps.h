// The refresh of the server-metadata cache: the server's list of names and checksums, the blobs
// asked for by name and stored, and the cache index saved once the list is complete. The login
// session runs it before the server list, the map screen whenever the game server sends a list.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

class CPacket;
class SMetaDataPacket;

class MetaDataSteps {
public:
    // The requests go out through send (taking the packet), by default on the socket.
    using Sender = std::function<void(CPacket*)>;
    explicit MetaDataSteps(Sender send = {}) : send_(std::move(send)) {}

    // Every blob that is not cached is asked for; one that fails its checksum is asked for again
    // once per name, and a second failure counts as answered. A blob that no outstanding request
    // names is dropped unread. The index is saved and endStep runs once per list, when nothing is
    // outstanding; a list whose blobs were all cached leaves the index as it was.
    void OnMetaData(SMetaDataPacket& packet, const std::function<void()>& endStep);
    // Requests outstanding of the current list.
    uint32_t Pending() const { return pending_; }

private:
    void RequestBlob(uint8_t value, const std::u16string& name) const;
    void FinishOne(const std::function<void()>& endStep);

    Sender send_;
    uint32_t pending_ = 0;
    bool listOpen_ = false;
    // Names of the open list whose blobs are outstanding.
    std::set<std::u16string> asked_;
    std::set<std::u16string> askedAgain_;
};
