#include "frontend/MetaDataSteps.h"

#include <memory>

#include "app/MetaDataMan.h"
#include "net/packets/CMetaDataPacket.h"
#include "net/packets/SMetaDataPacket.h"

void MetaDataSteps::RequestBlob(uint8_t value, const std::u16string& name) const {
    auto* request = new CMetaDataPacket();
    request->subType = CMetaDataPacket::kRequest;
    request->value = value;
    request->name = name.substr(0, 255);
    if (send_)
        send_(request);
    else
        request->Send();
}

void MetaDataSteps::OnMetaData(SMetaDataPacket& packet, const std::function<void()>& endStep) {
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
    if (!loaded && askedAgain_.insert(packet.name).second) {
        // Still outstanding: the second answer decides.
        RequestBlob(1, packet.name);
        return;
    }
    asked_.erase(packet.name);
    FinishOne(endStep);
}

void MetaDataSteps::FinishOne(const std::function<void()>& endStep) {
    if (!listOpen_) return;
    if (pending_ > 0) --pending_;
    if (pending_ > 0) return;
    listOpen_ = false;
    if (MetaDataMan* cache = MetaDataMan::Instance()) cache->SaveIndex();
    if (endStep) endStep();
}
