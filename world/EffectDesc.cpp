/*
 * Decodes effect descriptions from the archives and caches them by id. LoadEffectDesc tries the
 * cache, then reads the whole entry and hands its bytes to DescReader. That works in two passes,
 * because an element may name one that comes later in the file: Read builds the elements and notes
 * each reference by index, then Resolve turns the indexes into pointers. Only a fully resolved
 * description reaches the cache, which owns it; callers get plain pointers.
 */
#include "world/EffectDesc.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <vector>

#include "app/DATFile.h"
#include "app/DATFilePool.h"
#include "coder/Decoder.h"

namespace {

// The starting bucket count, not a limit: the cache grows past it and drops nothing by itself.
constexpr size_t kMinCachedDescs = 100;

// The decoding of one file: the element indexes wait here until every element exists.
class DescReader {
public:
    DescReader(const uint8_t* data, int32_t size) {
        in_.SetBigEndian(false);
        in_.Attach(data, size);
    }

    std::unique_ptr<EffectDesc> Read() {
        auto desc = std::make_unique<EffectDesc>();
        desc->version = in_.GetU16();
        startIndex_ = in_.GetU16();
        // Signed, so 0xFFFF reads as -1 and no element is read; the start element then cannot be
        // resolved and the file is refused.
        const int16_t count = static_cast<int16_t>(in_.GetU16());
        // Needed before the loop, since the element readers choose the optional fields by it.
        version_ = desc->version;
        for (int32_t i = 0; i < count && in_.IsOk(); ++i) {
            // Null comes back only after the reader has failed, so in an accepted file an
            // element's position in the list equals its index in the file.
            std::unique_ptr<Elem> elem = ReadElem(desc->directed);
            if (elem) desc->elements.push_back(std::move(elem));
        }
        const bool read = in_.Finish();
        if (!read || !Resolve(*desc)) return nullptr;
        return desc;
    }

private:
    // Holds list and position rather than a pointer to the entry, because the entries move when
    // the vector grows. The list itself stays put inside its heap-allocated element.
    struct ListRef {
        SuccessorList* list;
        size_t position;
        uint16_t index;
    };
    struct EffectRef {
        const Effect** slot;
        uint16_t index;
    };

    float GetF32() { return std::bit_cast<float>(in_.GetU32()); }
    int16_t GetI16() { return static_cast<int16_t>(in_.GetU16()); }

    // Values are kept times 18 as whole numbers; what does not fit a 32-bit number saturates.
    static int32_t ScaledValue(float value) {
        // Worked in double so that the product cannot overflow: 0.5 becomes 9, and fractions are
        // cut towards zero. NaN is tested first because it would pass both limit checks and reach
        // a cast that is undefined for it.
        const double scaled = static_cast<double>(value) * 18.0;
        if (std::isnan(scaled)) return 0;
        if (scaled >= 2147483647.0) return std::numeric_limits<int32_t>::max();
        if (scaled <= -2147483648.0) return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(scaled);
    }

    void ReadSuccessors(SuccessorList& list) {
        const int16_t n = GetI16();
        for (int32_t i = 0; i < n && in_.IsOk(); ++i) {
            const uint16_t index = in_.GetU16();
            const uint8_t weight = in_.GetU8();
            if (!in_.IsOk()) break;
            // Noted before the push, so list.size() is the position the new entry is about to
            // take.
            refs_.push_back({&list, list.size(), index});
            list.push_back({nullptr, weight});
        }
    }

    std::unique_ptr<Elem> ReadElem(bool& directed) {
        const uint8_t kind = in_.GetU8();
        if (!in_.IsOk()) return nullptr;
        if (kind > Elem::kLastKind) {
            // Its size is unknown, so nothing after it can be read.
            in_.Fail();
            return nullptr;
        }
        // Effects branch off here because their successors come last in the record, while an
        // action's come straight after its kind.
        if (kind == Elem::kEffect) return ReadEffect();
        std::unique_ptr<Action> action = MakeAction(kind);
        ReadSuccessors(action->successors);
        switch (kind) {
        case Elem::kCreateEffects: {
            auto* create = static_cast<CreateEffectsAction*>(action.get());
            create->directed = in_.GetU8() != 0;
            // One directed create step marks the whole description, and no later step clears the
            // mark.
            if (create->directed) directed = true;
            create->countMin = GetI16();
            // Files before version 7 hold a single count, which then serves as both ends of the
            // range.
            create->countMax = version_ >= 7 ? GetI16() : create->countMin;
            for (int16_t& a : create->angleMin) a = GetI16();
            for (int16_t& a : create->angleMax) a = GetI16();
            for (float& o : create->offsetMin) o = GetF32();
            for (float& o : create->offsetMax) o = GetF32();
            if (version_ >= 6) create->angleSeed = GetI16();
            for (uint8_t& s : create->angleSpread) s = in_.GetU8();
            if (version_ >= 6) create->offsetSeed = GetI16();
            for (uint8_t& s : create->offsetSpread) s = in_.GetU8();
            const uint16_t effect = in_.GetU16();
            if (effect != EffectDesc::kNoEffect) effectRefs_.push_back({&create->effect, effect});
            break;
        }
        case Elem::kWait: {
            auto* wait = static_cast<NopAction*>(action.get());
            wait->delayMin = GetI16();
            wait->delayMax = GetI16();
            break;
        }
        case Elem::kBranch: {
            auto* branch = static_cast<IfAction*>(action.get());
            branch->source = in_.GetU8();
            branch->comparison = in_.GetU8();
            branch->limitMin = static_cast<int32_t>(in_.GetU32());
            branch->limitMax = static_cast<int32_t>(in_.GetU32());
            ReadSuccessors(branch->secondList);
            break;
        }
        case Elem::kPlaySound:
            static_cast<PlaySoundAction*>(action.get())->sound = in_.GetU16();
            break;
        // Kinds 3, 4, 5 and 8 have nothing after their successors.
        default:
            break;
        }
        return action;
    }

    static std::unique_ptr<Action> MakeAction(uint8_t kind) {
        switch (kind) {
        case Elem::kCreateEffects: return std::make_unique<CreateEffectsAction>();
        case Elem::kWait: return std::make_unique<NopAction>();
        case Elem::kResetCounter: return std::make_unique<ResetCounterAction>();
        case Elem::kResetTimer: return std::make_unique<ResetTimerAction>();
        case Elem::kCount: return std::make_unique<IncrCounterAction>();
        case Elem::kBranch: return std::make_unique<IfAction>();
        case Elem::kPlaySound: return std::make_unique<PlaySoundAction>();
        // Only kHitMark gets here: ReadElem has already refused kinds above it and sent kEffect to
        // ReadEffect.
        default: return std::make_unique<HitMarkAction>();
        }
    }

    std::unique_ptr<Elem> ReadEffect() {
        auto effect = std::make_unique<Effect>();
        effect->image = in_.GetU16();
        effect->drawByte = in_.GetU8();
        effect->lifetime = in_.GetU32();
        if (version_ >= 8) effect->attach = in_.GetU32();
        // The file holds all 100 positions, then all colours, then all values, so the three loops
        // cannot be merged into one per key.
        for (Vector3& p : effect->positions) {
            p.x = GetF32();
            p.y = GetF32();
            p.z = GetF32();
        }
        for (auto& colour : effect->colours)
            for (uint8_t& c : colour) c = in_.GetU8();
        for (int32_t& v : effect->values) v = ScaledValue(GetF32());
        ReadSuccessors(effect->successors);
        return effect;
    }

    const Action* ActionAt(const EffectDesc& desc, uint16_t index) const {
        if (index >= desc.elements.size()) return nullptr;
        const Elem* elem = desc.elements[index].get();
        // The kind check is what makes the cast valid, since every other kind is built as an
        // Action.
        return elem->kind == Elem::kEffect ? nullptr : static_cast<const Action*>(elem);
    }

    // May stop with some pointers filled in and others still null; Read then drops the whole
    // description.
    bool Resolve(EffectDesc& desc) {
        desc.start = ActionAt(desc, startIndex_);
        if (!desc.start) return false;
        for (const ListRef& ref : refs_) {
            const Action* action = ActionAt(desc, ref.index);
            if (!action) return false;
            (*ref.list)[ref.position].element = action;
        }
        for (const EffectRef& ref : effectRefs_) {
            if (ref.index >= desc.elements.size() || desc.elements[ref.index]->kind != Elem::kEffect) return false;
            *ref.slot = static_cast<const Effect*>(desc.elements[ref.index].get());
        }
        return true;
    }

    Decoder in_;
    uint16_t version_ = 0;
    uint16_t startIndex_ = 0;
    std::vector<ListRef> refs_;
    std::vector<EffectRef> effectRefs_;
};

std::unordered_map<int32_t, std::unique_ptr<EffectDesc>>& Cache() {
    static std::unordered_map<int32_t, std::unique_ptr<EffectDesc>> cache(kMinCachedDescs);
    return cache;
}

// The whole entry, read under the archive's lock; empty when it cannot be read.
std::vector<uint8_t> ReadEntry(int slot, int entry) {
    std::vector<uint8_t> bytes;
    DATFilePool* pool = DATFilePool::Instance();
    if (!pool || !pool->Get(slot)) return bytes;
    DATFile file;
    file.OpenByIndex(slot, entry);
    if (!file.IsOpen()) return bytes;
    file.Lock();
    const int32_t size = file.GetSize();
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        // A failed read empties the buffer, so a partly filled one is never decoded.
        // DecodeEffectDesc refuses size 0, which brings missing and damaged entries to the same
        // message.
        if (!file.Seek(0, 0) || !file.Read(bytes.data(), size)) bytes.clear();
    }
    file.Unlock();
    file.Close();
    return bytes;
}

}  // namespace

std::unique_ptr<EffectDesc> DecodeEffectDesc(const uint8_t* data, int32_t size) {
    if (!data || size <= 0) return nullptr;
    return DescReader(data, size).Read();
}

const EffectDesc* LoadEffectDesc(int32_t id) {
    auto& cache = Cache();
    if (auto it = cache.find(id); it != cache.end()) return it->second.get();
    // A negative id above -1000 would pass a check of the archive number alone.
    if (id < 0 || id >= EffectDesc::kIdLimit) return nullptr;
    // Each slot covers 1000 ids and entry 0 is skipped: id 1234 is entry 235 of slot 11.
    const int slot = EffectDesc::kFirstSlot + id / 1000, entry = id % 1000 + 1;
    const std::vector<uint8_t> bytes = ReadEntry(slot, entry);
    std::unique_ptr<EffectDesc> desc = DecodeEffectDesc(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (!desc) {
        std::fprintf(stderr, "effects: description %d (entry %d of slot %d) is missing or damaged\n", id, entry, slot);
        return nullptr;
    }
    // The map holds unique_ptrs, so the returned pointer stays good when later loads make the map
    // rehash.
    return cache.emplace(id, std::move(desc)).first->second.get();
}

// May read the archive, as the first question about an id loads its description.
bool IsDirected(int32_t id) {
    const EffectDesc* desc = LoadEffectDesc(id);
    return desc && desc->directed;
}

// Pointers returned by LoadEffectDesc dangle after this, so nothing may still be using one.
void ForgetEffectDescs() { Cache().clear(); }
