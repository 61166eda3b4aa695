/*
 * Parses the binary layout in one forward pass, holders first and then dialogs with their
 * controls, through a bounds-checked cursor whose failure is sticky. A parse that fails at any
 * point clears the whole result, so callers get a full layout or an empty one. A user layout is
 * then fitted to the default, which must have been read before it.
 */
#include "ui/dialogs/SkinLayout.h"

#include <cstring>

namespace {

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    uint32_t Read(size_t n) {
        // The cursor never passes size_, so this subtraction cannot wrap. After one failure each
        // read yields 0, which lets callers test ok() once after a group of reads.
        if (!ok_ || size_ - at_ < n) {
            ok_ = false;
            return 0;
        }
        uint32_t v = 0;
        // Little-endian: the bytes 34 12 give 0x1234.
        for (size_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(data_[at_ + i]) << (8 * i);
        at_ += n;
        return v;
    }
    // The cast restores the sign: FF FF is read as -1, so negative counts can be rejected.
    int32_t I16() { return static_cast<int16_t>(Read(2)); }
    void SkipName() {
        const uint32_t length = Read(1);
        if (ok_ && size_ - at_ < length) ok_ = false;
        if (ok_) at_ += length;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

bool Fail(SkinLayout* out, std::string* why, const char* reason) {
    out->Clear();
    if (why) *why = reason;
    return false;
}

}  // namespace

void SkinLayout::Clear() {
    for (SkinHolderEntry& h : holders) h = SkinHolderEntry{};
    for (SkinDialogEntry& d : dialogs) d = SkinDialogEntry{};
}

bool ReadSkinLayout(const uint8_t* data, size_t size, uint32_t archiveSlot, SkinLayout* out, std::string* why) {
    out->Clear();
    Reader in(data, size);
    in.Read(2);
    const int32_t holderCount = in.I16();
    if (!in.ok()) return Fail(out, why, "the layout ends early");
    if (holderCount < 0 || holderCount > SkinLayout::kHolderCount) return Fail(out, why, "bad holder count");
    // No check is needed inside this loop: a short read stays recorded until the test after the
    // dialog count, and Fail then clears the half-filled holders.
    for (int32_t i = 0; i < holderCount; ++i) {
        SkinHolderEntry& h = out->holders[i];
        in.SkipName();
        h.width = static_cast<int32_t>(in.Read(4));
        h.height = static_cast<int32_t>(in.Read(4));
        h.image = YPFObject(archiveSlot, 0, static_cast<uint16_t>(in.Read(2)));
        h.valid = 1;
    }
    const int32_t dialogCount = in.I16();
    if (!in.ok()) return Fail(out, why, "the layout ends early");
    if (dialogCount < 0 || dialogCount > SkinLayout::kDialogCount) return Fail(out, why, "bad dialog count");
    for (int32_t d = 0; d < dialogCount; ++d) {
        SkinDialogEntry& e = out->dialogs[d];
        in.SkipName();
        e.holder = static_cast<int16_t>(in.I16());
        e.x = in.I16();
        e.y = in.I16();
        const int32_t count = in.I16();
        if (!in.ok()) return Fail(out, why, "the layout ends early");
        if (e.holder < 0 || e.holder >= SkinLayout::kHolderCount) return Fail(out, why, "holder index out of range");
        if (count < 0) return Fail(out, why, "bad control count");
        e.valid = 1;
        for (int32_t c = 0; c < count; ++c) {
            SkinControlEntry r;
            in.SkipName();
            r.type = static_cast<uint8_t>(in.Read(1));
            in.Read(2);
            r.rect.top = in.I16();
            r.rect.left = in.I16();
            r.rect.bottom = in.I16();
            r.rect.right = in.I16();
            r.toolTip = in.Read(4);
            // Tested for each record, so a large count in a short file stops at the first missing
            // byte instead of filling the list with zero records.
            if (!in.ok()) return Fail(out, why, "the layout ends early");
            // Control 5 of dialog 3 takes image 5 of entry 4; the image number is the record's
            // position, not a stored value.
            r.image = YPFObject(archiveSlot, static_cast<uint32_t>(d + 1), static_cast<uint16_t>(c));
            r.valid = 1;
            e.controls.push_back(r);
        }
    }
    return true;
}

void ConformToDefault(SkinLayout& user, const SkinLayout& standard) {
    for (int32_t d = 0; d < SkinLayout::kDialogCount; ++d) {
        SkinDialogEntry& u = user.dialogs[d];
        const SkinDialogEntry& s = standard.dialogs[d];
        if (!u.valid) continue;
        if (!s.valid) {
            u = SkinDialogEntry{};
            continue;
        }
        u.holder = s.holder;
        u.controls.resize(s.controls.size());
        for (size_t c = 0; c < s.controls.size(); ++c) {
            SkinControlEntry& r = u.controls[c];
            // Records added by the resize are not valid and so are replaced too. With default
            // types 0, 4, 7 and user types 0, 3, only the first user record stays; the copies keep
            // pointing at the default archive's images.
            if (!r.valid || r.type != s.controls[c].type) r = s.controls[c];
        }
    }
}
