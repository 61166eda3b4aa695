#include "graphics/ImagePool.h"

#include <climits>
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
    slots_[i].runsOnly = std::move(runsOnly);
    SetState(i, kRunsRead);
}

namespace {

// Generations are unique across stores, so that a store made after another never repeats one.
std::atomic<uint32_t> g_generations{1};
uint32_t NewGeneration() { return g_generations.fetch_add(1, std::memory_order_relaxed); }

void ReleaseJob(uintptr_t p1, uintptr_t) { delete reinterpret_cast<ImagePool::FillerFunc*>(p1); }
void ReleaseLoad(uintptr_t p1, uintptr_t) { delete reinterpret_cast<YPFObject*>(p1); }

}  // namespace

ImagePool::ImagePool(Clock clock) : Thread(kQueueCapacity), clock_(std::move(clock)), generation_(NewGeneration()) {
    map_.reserve(100);
    // Every record wakes the loader (idle ones while idle records are served): it sleeps until
    // one comes rather than waking on a time-out with nothing to do.
    Start();
}

ImagePool::~ImagePool() {
    EvictAll();
    Stop(1000);
}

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
    const uint32_t now = Now();
    std::lock_guard<std::mutex> guard(lock_);
    uint32_t id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    map_[id] = Entry{std::move(array), now};
    out.id = id;
    out.array = raw;
}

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
    return it->second.array->Lock();
}

void ImagePool::EvictStale() {
    const uint32_t now = Now();
    EvictIf([now](uint32_t lastUse) { return now - lastUse > kMaxAge; });
}

void ImagePool::EvictAll() {
    generation_.store(NewGeneration(), std::memory_order_release);
    EvictIf([](uint32_t) { return true; });
}

void ImagePool::Destroy(std::unique_ptr<ImageArray> array) {
    // Waits for a job that is filling the array; no job can take the mutex after this one,
    // since jobs take it under the store's lock, which the caller holds.
    array->Lock();
    array->Unlock();
}

void ImagePool::EvictIf(const std::function<bool(uint32_t lastUse)>& stale) {
    std::lock_guard<std::mutex> guard(lock_);
    for (auto it = map_.begin(); it != map_.end();) {
        if (stale(it->second.lastUse)) {
            Destroy(std::move(it->second.array));
            it = map_.erase(it);
        } else {
            ++it;
        }
    }
}

void ImagePool::Evict(uint32_t id) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = map_.find(id);
    if (it == map_.end()) return;
    generation_.store(NewGeneration(), std::memory_order_release);
    Destroy(std::move(it->second.array));
    map_.erase(it);
}

size_t ImagePool::GetArrayCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return map_.size();
}

void ImagePool::PostFill(FillerFunc* job) { Post(kFillMessage, reinterpret_cast<uintptr_t>(job), 0, ReleaseJob); }

void ImagePool::PostFillUrgent(FillerFunc* job) {
    PostUrgent(kFillMessage, reinterpret_cast<uintptr_t>(job), 0, ReleaseJob);
}

void ImagePool::PostFillIdle(FillerFunc* job) {
    PostIdle(kFillMessage, reinterpret_cast<uintptr_t>(job), 0, ReleaseJob);
}

void ImagePool::PostLoad(const YPFObject& object, int32_t frame) {
    Post(kLoadMessage, reinterpret_cast<uintptr_t>(new YPFObject(object)), static_cast<uintptr_t>(frame), ReleaseLoad);
}

void ImagePool::OnMessage(uint32_t code, uintptr_t p1, uintptr_t p2) {
    if (code == kFillMessage) {
        std::unique_ptr<FillerFunc> job(reinterpret_cast<FillerFunc*>(p1));
        job->Run();
    } else if (code == kLoadMessage) {
        std::unique_ptr<YPFObject> object(reinterpret_cast<YPFObject*>(p1));
        if (ImageLib* lib = ImageLib::Instance()) lib->PreloadFrame(*object, static_cast<int32_t>(p2));
    } else {
        Thread::OnMessage(code, p1, p2);
    }
}
