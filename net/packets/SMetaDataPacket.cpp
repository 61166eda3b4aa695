/*
 * Decodes either a list of names with checksums or one named blob, as the sub-type says. The
 * packet owns the blob until TakeBlob hands it over; the destructor frees what is still held.
 */
#include "net/packets/SMetaDataPacket.h"

#include <algorithm>

DEFINE_PACKET(SMetaDataPacket, SPacket)

SMetaDataPacket::~SMetaDataPacket() { delete[] blob_; }

// Clears both fields so that the destructor does not free the block as well; a second call returns
// null and size 0. The caller may pass null for size.
uint8_t* SMetaDataPacket::TakeBlob(uint32_t* size) {
    uint8_t* blob = blob_;
    if (size) *size = blobSize_;
    blob_ = nullptr;
    blobSize_ = 0;
    return blob;
}

void SMetaDataPacket::DecodeBody() {
    subType = GetU8();
    second = GetU8();
    if (subType == kList) {
        const uint16_t n = GetU16();
        for (uint32_t i = 0; i < n && IsOk(); ++i) {
            Entry entry;
            entry.name = ReadString8();
            entry.crc = GetU32();
            entries.push_back(std::move(entry));
        }
    } else if (subType == kBlob) {
        name = ReadString8();
        crc = GetU32();
        // The block is as large as the received count says, never more than the field holds.
        const uint32_t remaining = GetRemaining();
        if (!IsOk() || remaining < 2) {
            Fail();
            return;
        }
        // Two bytes go to the count in front of the block: with 102 bytes remaining, the buffer
        // gets 100.
        const uint32_t size = std::min<uint32_t>(remaining - 2, kMaxBlob);
        delete[] blob_;
        // Size 0 still allocates one byte, so an empty blob differs from null.
        blob_ = new uint8_t[size ? size : 1];
        GetBytes16(blob_, size, &blobSize_);
        if (!IsOk()) {
            // After a failed read TakeBlob must not hand out a partly filled block.
            delete[] blob_;
            blob_ = nullptr;
            blobSize_ = 0;
        }
    }
}

void SMetaDataPacket::DescribeBody(DescribeLine& line) const {
    line.Number(subType);
    line.Number(second);
    if (subType == kList) {
        line.Number(static_cast<uint32_t>(entries.size()));
        for (const Entry& entry : entries) {
            line.Text(entry.name);
            line.Number(entry.crc);
        }
    } else if (subType == kBlob) {
        line.Text(name);
        line.Number(crc);
        line.Number(blobSize_);
        line.Bytes(blob_, blobSize_);
    }
}
