/*
 * Turns a skin description into the bytes of a layout, and packs a layout with its sprite files
 * into an archive. The layout is a plain run of little-endian fields without offsets, so a reader
 * depends on the exact order and width of each write. In the archive, position matters instead:
 * entries are found by number, and the names are chosen to sort into those numbers.
 */
#include "tools/worldgen/lib/SkinWriter.h"

#include <cstdio>
#include <stdexcept>

namespace worldgen {

namespace {

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutName(std::vector<uint8_t>& out, const std::string& name) {
    // The length is stored in one byte, so a longer name is refused rather than cut.
    if (name.size() > 255) throw std::invalid_argument("skin record name longer than 255 bytes");
    out.push_back(static_cast<uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

void PutI16(std::vector<uint8_t>& out, int16_t v) { Put(out, static_cast<uint16_t>(v), 2); }

}  // namespace

std::vector<uint8_t> BuildSkinLayout(const SkinDesc& skin, int16_t holderCount, int16_t dialogCount) {
    std::vector<uint8_t> out;
    Put(out, 1, 2);
    PutI16(out, holderCount);
    for (const SkinHolderDesc& h : skin.holders) {
        PutName(out, h.name);
        Put(out, h.width, 4);
        Put(out, h.height, 4);
        Put(out, h.image, 2);
    }
    PutI16(out, dialogCount);
    for (const SkinDialogDesc& d : skin.dialogs) {
        PutName(out, d.name);
        PutI16(out, d.holder);
        PutI16(out, d.x);
        PutI16(out, d.y);
        // This count comes from the list itself, unlike the holder and dialog counts, which the
        // caller may set to disagree with the records.
        PutI16(out, static_cast<int16_t>(d.controls.size()));
        for (const SkinControlDesc& c : d.controls) {
            PutName(out, c.name);
            out.push_back(c.type);
            Put(out, 0, 2);
            PutI16(out, c.top);
            PutI16(out, c.left);
            PutI16(out, c.bottom);
            PutI16(out, c.right);
            Put(out, c.toolTip, 4);
        }
    }
    return out;
}

ArchiveWriter BuildSkinArchive(const std::vector<uint8_t>& layout, const std::vector<std::vector<uint8_t>>& sprites) {
    ArchiveWriter archive;
    for (int e = 0; e < kSkinLayoutEntry; ++e) {
        char name[16];
        std::snprintf(name, sizeof name, "S%02d.ypf", e);
        // A missing sprite still gets an entry, which keeps later numbers in place; sprites past
        // entry 36 are ignored. Two-digit names make S02 sort before S10.
        archive.Add(name, static_cast<size_t>(e) < sprites.size() ? sprites[static_cast<size_t>(e)] : std::vector<uint8_t>{});
    }
    archive.Add("S37Layout.bin", layout);
    // Guards against a renamed entry shifting the layout from its number.
    if (archive.EntryNumber("S37Layout.bin") != kSkinLayoutEntry)
        throw std::logic_error("skin entry names no longer sort into their numbers");
    return archive;
}

}  // namespace worldgen
