// The image store: decoded sprite images in arrays named by 32-bit ids, and the loader thread
// that fills them. An array unused for 10000 ms may be dropped, oldest first, while the store
// holds more pixels than it keeps: the characters and monsters on screen play their actions in
// turn, each unused for a while, and standing still must not decode them again and again.
//
// Locks: the store's lock guards the map of ids; each array has a mutex that the job filling it
// holds. The store's lock is always taken first: a job looks its id up and takes the array's
// mutex in one step under it, and eviction waits for the mutex while holding it, so an array is
// never deleted under a running job, and a job never takes the store's lock while holding an
// array's mutex.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "app/Singleton.h"
#include "app/Thread.h"

class Image;
struct YPFObject;

class ImageArray {
public:
    // Fill states only grow. A fill that is refused (a damaged frame) ends in kFailed: readers
    // stop waiting for it and draw nothing for it.
    enum : uint32_t { kEmpty = 0, kFilling = 1, kRunsRead = 2, kComplete = 3, kFailed = 4 };

    ImageArray(int32_t n, const int32_t* widths, const int32_t* heights, const uint8_t* flags);
    ~ImageArray();
    ImageArray(const ImageArray&) = delete;
    ImageArray& operator=(const ImageArray&) = delete;

    bool Lock();
    void Unlock();
    int32_t GetCount() const { return count_; }
    // A job raises the state only after the data it announces is written (release); a reader
    // reads it before using the image (acquire).
    uint32_t GetState(int32_t i) const { return slots_[i].state.load(std::memory_order_acquire); }
    // Sequentially consistent, with the wanted mark (TakeWanted, NoteWanted): a reading that
    // races a fill either sees the state it raised or leaves its mark for the fill to take.
    // A state that changes what readers draw is counted first: a reader that finds it has the
    // count moved too (see GetShownChanges).
    void SetState(int32_t i, uint32_t state) {
        if (state != kFilling) shownChanges_.fetch_add(1);
        slots_[i].state.store(state);
    }
    // How often, across all arrays, a slot changed what GetShown answers. A frame drawn twice
    // (recorded, then drawn) that finds it moved between the two may have drawn another picture
    // than it recorded.
    static uint64_t GetShownChanges() { return shownChanges_.load(); }
    // The image being filled: only the job holding the array's mutex writes it, and readers get
    // it through GetShown once it is complete.
    Image* GetImage(int32_t i) const { return slots_[i].image.get(); }
    // Hands readers a copy of the slot's runs (an image without pixels) and raises the state to
    // kRunsRead. The copy is never changed afterwards and lives as long as the array, so a
    // drawer may keep using it while the pixels are decoded or after they fail.
    void PublishRuns(int32_t i, std::unique_ptr<Image> runsOnly);
    // What a reader may draw: the complete image, the runs-only copy while the pixels are
    // pending (when accepted), or null; `complete` tells which, from the same reading of the state.
    // A reading that finds the image not complete marks it wanted (see TakeWanted).
    Image* GetShown(int32_t i, bool acceptRunsOnly, bool& complete) const {
        uint32_t s = GetState(i);
        if (s != kComplete) s = NoteWanted(i);
        complete = s == kComplete;
        if (complete) return slots_[i].image.get();
        return acceptRunsOnly && s == kRunsRead ? slots_[i].runsOnly.get() : nullptr;
    }
    Image* GetShown(int32_t i, bool acceptRunsOnly) const {
        bool complete = false;
        return GetShown(i, acceptRunsOnly, complete);
    }
    bool IsReady(int32_t i, bool acceptRunsOnly) const { return GetShown(i, acceptRunsOnly) != nullptr; }
    bool IsFailed(int32_t i) const { return GetState(i) == kFailed; }
    // After a fill has raised the state: whether a reader found the image not complete since
    // the last take, so that a frame drawn without it (or with its runs only) wants another.
    bool TakeWanted(int32_t i) { return slots_[i].wanted.exchange(false); }

private:
    // Marks the slot wanted, then reads the state again.
    uint32_t NoteWanted(int32_t i) const {
        slots_[i].wanted.store(true);
        return slots_[i].state.load();
    }

    static inline std::atomic<uint64_t> shownChanges_{0};
    struct Slot {
        std::atomic<uint32_t> state{kEmpty};
        std::atomic<bool> wanted{false};
        std::unique_ptr<Image> image;
        std::unique_ptr<Image> runsOnly;
    };
    std::mutex mutex_;
    int32_t count_;
    std::unique_ptr<Slot[]> slots_;
};

class ImagePool : public Singleton<ImagePool>, public Thread {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kQueueCapacity = 8192;
    static constexpr uint32_t kMaxAge = 10000;
    // The pixel bytes (two a pixel) of the arrays the store keeps however old they are.
    static constexpr size_t kKeptBytes = size_t{48} << 20;
    enum : uint32_t { kFillMessage = 3, kLoadMessage = 4 };

    struct Handle {
        uint32_t id = 0;
        ImageArray* array = nullptr;
    };

    // A decoding job; the loader thread runs and deletes it.
    class FillerFunc {
    public:
        virtual ~FillerFunc() = default;
        virtual void Run() = 0;
    };

    // Milliseconds of the main loop's clock; tests give their own.
    using Clock = std::function<uint32_t()>;

    explicit ImagePool(Clock clock = {}, size_t keptBytes = kKeptBytes);
    ~ImagePool() override;

    void AddArray(int32_t n, const int32_t* widths, const int32_t* heights, const uint8_t* flags, Handle& out);
    // 0 when the id is in the store (its last use becomes now); 1 when it was evicted and the
    // handle's array must not be used.
    uint32_t Touch(const Handle& handle);
    // Touch and take the array's mutex as one step under the store's lock: false when the id is
    // gone (or the mutex cannot be taken); otherwise the caller unlocks the array.
    bool TouchAndLock(const Handle& handle);
    // While the store holds more pixel bytes than it keeps, drops the arrays unused for more
    // than kMaxAge ms, least recently used first, until it holds no more (ages, so the clock may
    // wrap).
    void EvictStale();
    void EvictAll();
    // Drops one array now (waiting for a job that fills it).
    void Evict(uint32_t id);
    // Changes, to a value no store has had before, whenever an array is dropped other than by
    // age (EvictAll, Evict). A main-thread user that touched a handle at time t (by Now) while the
    // generation was g knows without a look-up that its array is still here as long as the
    // generation is still g and less than kMaxAge / 2 has passed since t: only the main thread
    // evicts, and by age only what nobody touched for kMaxAge.
    uint32_t GetGeneration() const { return generation_.load(std::memory_order_acquire); }

    void PostFill(FillerFunc* job);
    void PostFillUrgent(FillerFunc* job);
    void PostFillIdle(FillerFunc* job);
    void PostLoad(const YPFObject& object, int32_t frame);

    bool IsLoaderThread() const { return std::this_thread::get_id() == loaderId_.load(); }
    size_t GetArrayCount();
    // The pixel bytes of the arrays in the store (two a pixel of each image).
    size_t GetPixelBytes();
    uint32_t Now();

protected:
    void OnThreadBegin() override;
    void OnMessage(uint32_t code, uintptr_t p1, uintptr_t p2) override;

private:
    struct Entry {
        std::unique_ptr<ImageArray> array;
        uint32_t lastUse = 0;
        size_t bytes = 0;
    };
    // Takes the entry out of the map (store lock held).
    std::unordered_map<uint32_t, Entry>::iterator Erase(std::unordered_map<uint32_t, Entry>::iterator it);
    // Deletes an array whose entry was just taken out of the map (store lock held).
    static void Destroy(std::unique_ptr<ImageArray> array);

    Clock clock_;
    // The loader thread stamps with the last time the main thread read, never the clock itself.
    std::atomic<uint32_t> cachedNow_{0};
    std::atomic<std::thread::id> loaderId_{};
    std::mutex lock_;
    std::atomic<uint32_t> generation_;
    std::unordered_map<uint32_t, Entry> map_;
    size_t bytes_ = 0;
    size_t keptBytes_;
    uint32_t nextId_ = 1;
};
