/*
 * Hashes a two-part key to a home slot in a fixed array and probes linearly from there. A caller
 * builds the key with FrameKey or ElementKey and must get true from Begin before using Find or
 * Add, which check neither the thread nor whether the contents still hold. Entries are never
 * removed singly, so an unused slot reliably ends a probe.
 */
#include "graphics/DrawnImages.h"

#include "graphics/ImagePool.h"

namespace {

// Keeps direct frames apart from action elements, which use only bits 0 to 31 below the object:
// frame 5 and action 0, element 5 get different keys.
constexpr uint64_t kDirect = uint64_t{1} << 32;

uint64_t FileOf(uint32_t slot, uint32_t entry) { return uint64_t{slot} << 32 | entry; }

bool Fits16(int32_t n) { return n >= 0 && n <= 0xFFFF; }

}  // namespace

DrawnImages::DrawnImages() : entries_(std::make_unique<Entry[]>(kCapacity)) {}

DrawnImages::~DrawnImages() = default;

bool DrawnImages::FrameKey(uint32_t slot, uint32_t entry, uint16_t object, int32_t frame, Key& out) {
    out.file = FileOf(slot, entry);
    out.picture = uint64_t{object} << 48 | kDirect | static_cast<uint32_t>(frame);
    return out.file != kNoFile;
}

bool DrawnImages::ElementKey(uint32_t slot, uint32_t entry, uint16_t object, int32_t action, int32_t element,
                             Key& out) {
    out.file = FileOf(slot, entry);
    out.picture = uint64_t{object} << 48 | static_cast<uint64_t>(action) << 16 | static_cast<uint64_t>(element);
    // Numbers beyond 16 bits would spill into neighbouring fields, so such a key is refused
    // although out has been written.
    return out.file != kNoFile && Fits16(action) && Fits16(element);
}

uint32_t DrawnImages::Home(const Key& key) {
    uint64_t h = key.file * 0x9E3779B97F4A7C15ull ^ key.picture * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 31;
    // The mask wraps correctly only while kCapacity is a power of two.
    return static_cast<uint32_t>(h * 0x9E3779B97F4A7C15ull >> 40) & (kCapacity - 1);
}

bool DrawnImages::Begin(ImagePool* pool, uint32_t contentVersion) {
    if (!pool) return false;
    const std::thread::id self = std::this_thread::get_id();
    // A relaxed load is enough: only this thread can have stored its own id.
    if (std::thread::id owner = owner_.load(std::memory_order_relaxed); owner != self) {
        // The loader never takes the table: its clock is the drawing thread's last reading.
        if (owner != std::thread::id{} || pool->IsLoaderThread() || !owner_.compare_exchange_strong(owner, self))
            return false;
    }
    const uint32_t now = pool->Now();
    const uint32_t generation = pool->GetGeneration();
    // Ages, not times: a clock that went back also empties the table.
    if (pool != pool_ || generation != generation_ || contentVersion != version_ ||
        now - since_ >= ImagePool::kMaxAge / 2) {
        Clear();
        pool_ = pool;
        generation_ = generation;
        version_ = contentVersion;
        since_ = now;
    }
    return true;
}

DrawnImages::Entry* DrawnImages::Find(const Key& key) {
    // Ends even for a missing key, because Add keeps at least half the slots unused.
    for (uint32_t i = Home(key);; i = (i + 1) & (kCapacity - 1)) {
        Entry& e = entries_[i];
        if (e.key == key) return &e;
        if (e.key.file == kNoFile) return nullptr;
    }
}

DrawnImages::Entry& DrawnImages::Add(const Key& key) {
    if (Entry* found = Find(key)) return *found;
    // Adding a new key can wipe the whole table, so entries obtained earlier must not be used
    // across it.
    if (count_ >= kCapacity / 2) Clear();
    uint32_t i = Home(key);
    while (entries_[i].key.file != kNoFile) i = (i + 1) & (kCapacity - 1);
    ++count_;
    entries_[i] = Entry{};
    entries_[i].key = key;
    return entries_[i];
}

void DrawnImages::Clear() {
    if (count_ == 0) return;
    for (uint32_t i = 0; i < kCapacity; ++i) entries_[i] = Entry{};
    count_ = 0;
}
