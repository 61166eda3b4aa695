/*
 * Owns the image arrays by id, counts their bytes against a budget, and runs the loader thread
 * that serves fill and load messages. AddArray hands out a handle with an id and a plain pointer;
 * the pointer is good only while the map holds that id, which is what Touch finds out. Removal
 * goes through Erase under the store's lock and waits there for a fill in progress. Posted jobs
 * and objects belong to their message until OnMessage takes them over.
 */
#include "graphics/ImagePool.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFObject.h"
#include "platform/Clock.h"

DEFINE_CLASS_RECORD(ImagePool, Thread)

ImageArray::ImageArray(int32_t n, const int32_t* widths, const int32_t* heights, const uint8_t* flags)
    : count_(n < 0 ? 0 : n), slots_(std::make_unique<Slot[]>(static_cast<size_t>(count_))) {
    for (int32_t i = 0; i < count_; ++i) slots_[i].image = std::make_unique<Image>(widths[i], heights[i], flags[i]);
}

ImageArray::~ImageArray() = default;

bool ImageArray::Lock() {
    mutex_.lock();
    return true;
}

void ImageArray::Unlock() { mutex_.unlock(); }

void ImageArray::PublishRuns(int32_t i, std::unique_ptr<Image> runsOnly) {
    // Set once: a published copy is never replaced under a drawer.
    if (slots_[i].runsOnly || !runsOnly) return;
    // The copy is stored before the state announces it; the other way round, a drawer could see
    // kRunsRead and find no copy.
    slots_[i].runsOnly = std::move(runsOnly);
    SetState(i, kRunsRead);
}

namespace {

// Generations are unique across stores, so that a store made after another never repeats one.
std::atomic<uint32_t> g_generations{1};
uint32_t NewGeneration() { return g_generations.fetch_add(1, std::memory_order_relaxed); }

// OnMessage frees what it serves, so these two are for records that are dropped unserved.
void ReleaseJob(uintptr_t p1, uintptr_t) { delete reinterpret_cast<ImagePool::FillerFunc*>(p1); }
void ReleaseLoad(uintptr_t p1, uintptr_t) { delete reinterpret_cast<YPFObject*>(p1); }

}  // namespace

ImagePool::ImagePool(Clock clock, size_t keptBytes)
    : Thread(kQueueCapacity), clock_(std::move(clock)), generation_(NewGeneration()), keptBytes_(keptBytes) {
    map_.reserve(100);
    // Every record wakes the loader (idle ones while idle records are served): it sleeps until
    // one comes rather than waking on a time-out with nothing to do.
    Start();
}

ImagePool::~ImagePool() {
    // The arrays go before the loader is stopped, so jobs still in the queue find nothing to fill.
    EvictAll();
    Stop(1000);
}

// The loader reuses the time another thread last stored, so the clock function and the Application
// are not called from the loader thread.
uint32_t ImagePool::Now() {
    if (IsLoaderThread()) return cachedNow_.load(std::memory_order_relaxed);
    uint32_t now;
    if (clock_) {
        now = clock_();
    } else if (Application* app = Application::Instance()) {
        now = app->GetElapsedTime();
    } else {
        now = platform::TickCount();
    }
    cachedNow_.store(now, std::memory_order_relaxed);
    return now;
}

void ImagePool::OnThreadBegin() { loaderId_.store(std::this_thread::get_id()); }

void ImagePool::AddArray(int32_t n, const int32_t* widths, const int32_t* heights, const uint8_t* flags,
                         Handle& out) {
    auto array = std::make_unique<ImageArray>(n, widths, heights, flags);
    ImageArray* raw = array.get();
    size_t bytes = 0;
    // Two bytes per pixel, reckoned from the sizes before anything is decoded: a 64 by 32 image
    // counts 4096. Negative sizes count as zero.
    for (int32_t i = 0; i < raw->GetCount(); ++i)
        bytes += static_cast<size_t>(std::max(widths[i], 0)) * static_cast<size_t>(std::max(heights[i], 0)) * 2;
    const uint32_t now = Now();
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t id = nextId_++;
    // Id 0 is kept for handles without an array, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    map_[id] = Entry{std::move(array), now, bytes};
    bytes_ += bytes;
    out.id = id;
    out.array = raw;
}

// Returns 0 when the array is still held and 1 when it is gone, the opposite sense of
// TouchAndLock.
uint32_t ImagePool::Touch(const Handle& handle) {
    const uint32_t now = Now();
    std::lock_guard<std::mutex> guard(lock_);
    auto it = map_.find(handle.id);
    if (it == map_.end()) return 1;
    it->second.lastUse = now;
    return 0;
}

bool ImagePool::TouchAndLock(const Handle& handle) {
    const uint32_t now = Now();
    std::lock_guard<std::mutex> guard(lock_);
    auto it = map_.find(handle.id);
    if (it == map_.end()) return false;
    it->second.lastUse = now;
    // The array's mutex is taken while the store's lock is held, so the array cannot be destroyed
    // between lookup and locking. On true the caller must unlock it.
    return it->second.array->Lock();
}

void ImagePool::EvictStale() {
    const uint32_t now = Now();
    std::lock_guard<std::mutex> guard(lock_);
    // Age alone evicts nothing: under the budget, old arrays stay.
    if (bytes_ <= keptBytes_) return;
    std::vector<std::pair<uint32_t, uint32_t>> stale;  // (age, id)
    for (const auto& [id, entry] : map_) {
        // The unsigned difference survives a wrap of the clock: now 5 and last use 0xFFFFFFFB give
        // an age of 10.
        if (const uint32_t age = now - entry.lastUse; age > kMaxAge) stale.emplace_back(age, id);
    }
    // Oldest first, stopping once the budget is met. With 130 bytes held, 100 allowed and stale
    // arrays of 20, 20 and 40, the first two go and the third stays. Arrays in recent use stay
    // even if the total is still too high.
    std::sort(stale.begin(), stale.end(), std::greater<>());
    for (const auto& [age, id] : stale) {
        if (bytes_ <= keptBytes_) break;
        Erase(map_.find(id));
    }
}

// The caller holds lock_. Returns the next position, so EvictAll can erase while walking the map.
std::unordered_map<uint32_t, ImagePool::Entry>::iterator ImagePool::Erase(std::unordered_map<uint32_t, Entry>::iterator it) {
    bytes_ -= it->second.bytes;
    Destroy(std::move(it->second.array));
    return map_.erase(it);
}

void ImagePool::EvictAll() {
    generation_.store(NewGeneration(), std::memory_order_release);
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = map_.begin(); it != map_.end();) it = Erase(it);
}

void ImagePool::Destroy(std::unique_ptr<ImageArray> array) {
    // Waits for a job that is filling the array; no job can take the mutex after this one,
    // since jobs take it under the store's lock, which the caller holds.
    array->Lock();
    // Unlocked before the array is freed on return, since a mutex must not be destroyed while
    // held.
    array->Unlock();
}

void ImagePool::Evict(uint32_t id) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = map_.find(id);
    if (it == map_.end()) return;
    // Changed before the array is freed. An unknown id returns earlier and leaves the generation
    // as it was.
    generation_.store(NewGeneration(), std::memory_order_release);
    Erase(it);
}

size_t ImagePool::GetArrayCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return map_.size();
}

size_t ImagePool::GetPixelBytes() {
    std::lock_guard<std::mutex> guard(lock_);
    return bytes_;
}

void ImagePool::PostFill(FillerFunc* job) { Post(kFillMessage, reinterpret_cast<uintptr_t>(job), 0, ReleaseJob); }

void ImagePool::PostFillUrgent(FillerFunc* job) {
    PostUrgent(kFillMessage, reinterpret_cast<uintptr_t>(job), 0, ReleaseJob);
}

void ImagePool::PostFillIdle(FillerFunc* job) {
    PostIdle(kFillMessage, reinterpret_cast<uintptr_t>(job), 0, ReleaseJob);
}

void ImagePool::PostLoad(const YPFObject& object, int32_t frame) {
    // The object is copied because the caller's may be gone when the message is served. The frame
    // survives the casts, -1 included.
    Post(kLoadMessage, reinterpret_cast<uintptr_t>(new YPFObject(object)), static_cast<uintptr_t>(frame), ReleaseLoad);
}

void ImagePool::OnMessage(uint32_t code, uintptr_t p1, uintptr_t p2) {
    if (code == kFillMessage) {
        std::unique_ptr<FillerFunc> job(reinterpret_cast<FillerFunc*>(p1));
        job->Run();
    } else if (code == kLoadMessage) {
        std::unique_ptr<YPFObject> object(reinterpret_cast<YPFObject*>(p1));
        // The library may not exist at this point; the copied object is freed either way.
        if (ImageLib* lib = ImageLib::Instance()) lib->PreloadFrame(*object, static_cast<int32_t>(p2));
    } else {
        Thread::OnMessage(code, p1, p2);
    }
}
