/*
 * Turns requests for a sprite frame or an action element into boxes and images, loading sprite
 * files and starting decodes as needed. A drawing call becomes a Picture, is looked up through
 * Drawn, and on a miss goes through Acquire, which finds the file, makes the image array with its
 * jobs and posts them once lock_ is released. Jobs hold plain pointers to the sprite files, so
 * wherever a file is dropped its arrays are evicted from the ImagePool first. Where both locks are
 * needed, lock_ is taken before the pool's own.
 */
#include "graphics/ImageLib.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/DATFilePool.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/YPFFiller.h"
#include "graphics/YPFImages.h"
#include "platform/Clock.h"
#include "platform/Text.h"

namespace {

// Numbers of objects, frames, actions and elements are 16-bit signed.
int32_t Number(uint16_t n) { return static_cast<int16_t>(n); }

// The count is exclusive. Number can give a negative value, 0xFFFF becoming -1, so the lower bound
// matters as much as the upper one.
bool Inside(int32_t i, int32_t count) { return i >= 0 && i < count; }

void NameDamaged(uint32_t slot, uint32_t entry) {
    // Stands in for the archive's name when the slot table has no row for this slot.
    std::string archive = "slot " + std::to_string(slot);
    for (const DATFilePool::SlotFile& file : DATFilePool::SlotTable())
        if (file.slot == static_cast<int>(slot)) archive = platform::ToUtf8(file.name);
    std::fprintf(stderr, "sprites: entry %u of %s is missing or damaged; it draws nothing\n", entry, archive.c_str());
}


// Id 0 marks a handle that never had an array. Other ids may belong to arrays the pool has already
// let go; Evict ignores those, so nothing is filtered here.
std::vector<uint32_t> HandleIds(const ImageLib::FileEntry& entry) {
    std::vector<uint32_t> ids;
    for (const ImageLib::ObjectImages& object : entry.objects) {
        for (const ImagePool::Handle& h : object.frames)
            if (h.id) ids.push_back(h.id);
        for (const ImagePool::Handle& h : object.actions)
            if (h.id) ids.push_back(h.id);
    }
    return ids;
}

// The arrays made for every file of a table.
void AddHandleIds(const std::vector<ImageLib::FileEntry>& table, std::vector<uint32_t>& ids) {
    for (const ImageLib::FileEntry& entry : table) {
        std::vector<uint32_t> more = HandleIds(entry);
        ids.insert(ids.end(), more.begin(), more.end());
    }
}

// Evicting waits for a job filling the array and turns the queued ones into no-ops; the flush
// then waits for a load message the loader may be serving.
void EvictAndFlush(const std::vector<uint32_t>& ids) {
    ImagePool* pool = ImagePool::Instance();
    // Without a pool there are no arrays to let go.
    if (!pool) return;
    for (uint32_t id : ids) pool->Evict(id);
    // On the loader thread a flush would wait for the very thread that is asking for it.
    if (!pool->IsLoaderThread()) pool->Flush();
}

}  // namespace

DEFINE_CLASS_RECORD(ImageLib, LObject)

ImageLib::ImageLib() { ++contentVersion_; }

void ImageLib::ForgetSlot(uint32_t slot) {
    if (slot >= kSlots) return;
    // Raised even when the slot has no table. Drawn passes this number to the drawn table at every
    // lookup.
    ++contentVersion_;
    std::vector<uint32_t> ids;
    // The files leave the table at once, so no new job can name them, but they are freed only
    // once their arrays are evicted: a job already running reads them until its array is let go.
    std::unique_ptr<std::vector<FileEntry>> forgotten;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The move leaves the slot without a table, so a later LoadLocked asks the archive for its
        // entry count again.
        forgotten = std::move(tables_[slot]);
        if (forgotten) AddHandleIds(*forgotten, ids);
    }
    // Called with lock_ released: the flush waits for the loader, whose load message may itself
    // need lock_ in Acquire.
    EvictAndFlush(ids);
}

ImageLib::~ImageLib() {
    ++contentVersion_;
    // Queued and running fill jobs read the files about to be freed: their arrays go first.
    std::vector<uint32_t> ids;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // From here LoadLocked gives null, so a load message served during the flush below can
        // neither load a file nor make a new array.
        closing_ = true;
        for (auto& table : tables_)
            if (table) AddHandleIds(*table, ids);
    }
    EvictAndFlush(ids);
}

// Looks without loading. The caller holds lock_. A file that failed to load still has its empty
// YPFImages and is found; an entry nobody has asked for is not.
ImageLib::FileEntry* ImageLib::FindLocked(uint32_t slot, uint32_t entry) const {
    if (slot >= kSlots || !tables_[slot] || entry >= tables_[slot]->size()) return nullptr;
    FileEntry* e = &(*tables_[slot])[entry];
    return e->images ? e : nullptr;
}

// Finds the entry or loads it; the caller holds lock_ throughout, so two threads cannot load the
// same file twice. The pointer returned is good only under the lock, since a later install may
// grow the table and move its entries.
ImageLib::FileEntry* ImageLib::LoadLocked(uint32_t slot, uint32_t entry) {
    if (closing_ || slot >= kSlots) return nullptr;
    auto& table = tables_[slot];
    if (!table) {
        int32_t count = ArchiveEntryCount(slot);
        // No table is kept in this case, so the next request asks the archive again.
        if (count <= 0) return nullptr;
        table = std::make_unique<std::vector<FileEntry>>(static_cast<size_t>(count));
    }
    if (entry >= table->size()) return nullptr;
    FileEntry& e = (*table)[entry];
    if (!e.images) {
        auto images = std::make_unique<YPFImages>();
        // The empty file stays in the table: a sprite that draws nothing is named once.
        if (!images->Load(slot, entry)) NameDamaged(slot, entry);
        // The entry is already inside the table, so InstallLocked does not resize it and the
        // reference e stays valid.
        InstallLocked(slot, entry, std::move(images));
    }
    return &e;
}

// The table owns the file from here on; the pointer returned holds until the entry is replaced or
// its slot forgotten. A null file or a slot out of range gives null.
YPFImages* ImageLib::InstallImages(uint32_t slot, uint32_t entry, std::unique_ptr<YPFImages> images) {
    std::lock_guard<std::mutex> guard(lock_);
    // A file given from elsewhere may replace one read before; one read lazily from the archive
    // only shows what was always there.
    ++contentVersion_;
    return InstallLocked(slot, entry, std::move(images));
}

YPFImages* ImageLib::InstallLocked(uint32_t slot, uint32_t entry, std::unique_ptr<YPFImages> images) {
    if (slot >= kSlots || !images) return nullptr;
    auto& table = tables_[slot];
    if (!table) table = std::make_unique<std::vector<FileEntry>>();
    // Installing entry 7 into a table of 3 grows it to 8. The entries may move, but each file sits
    // behind its own unique_ptr, so the file pointers held by jobs stay good.
    if (entry >= table->size()) table->resize(entry + 1);
    FileEntry& e = (*table)[entry];
    // Jobs of the file being replaced must not outlive it.
    if (ImagePool* pool = ImagePool::Instance()) {
        for (uint32_t id : HandleIds(e)) pool->Evict(id);
    }
    // This frees the previous file, so it must come after the evictions above.
    e.images = std::move(images);
    // The handles are made anew along with the file, so none of them still names an array of the
    // previous one. Their counts follow the file's, which lets Acquire index them after checking
    // against the file alone.
    e.objects.assign(static_cast<size_t>(e.images->GetObjectCount()), ObjectImages{});
    for (int32_t o = 0; o < e.images->GetObjectCount(); ++o) {
        e.objects[o].frames.resize(static_cast<size_t>(e.images->GetFrameCount(o)));
        e.objects[o].actions.resize(static_cast<size_t>(e.images->GetActionCount(o)));
    }
    return e.images.get();
}

bool ImageLib::LoadFileTable(uint32_t slot, uint32_t entry) {
    std::lock_guard<std::mutex> guard(lock_);
    return LoadLocked(slot, entry) != nullptr;
}

YPFImages* ImageLib::GetImages(uint32_t slot, uint32_t entry) {
    std::lock_guard<std::mutex> guard(lock_);
    FileEntry* e = LoadLocked(slot, entry);
    return e ? e->images.get() : nullptr;
}

ImageLib::Picture ImageLib::PictureOf(const YPFDrawInfo& info) {
    if (info.direct) return Picture{true, Number(info.frame), 0};
    return Picture{false, Number(info.action), Number(info.element)};
}

// The key is made first, and Begin is asked only for a picture that has one. With `add` false a
// miss has no effect on the table and loads nothing, which IsDrawInfoReady relies on.
DrawnImages::Entry* ImageLib::Drawn(const YPFObject& object, const Picture& picture, bool add) {
    DrawnImages::Key key;
    const bool keyed =
        picture.direct
            ? DrawnImages::FrameKey(object.slot, object.entry, object.object, picture.number, key)
            : DrawnImages::ElementKey(object.slot, object.entry, object.object, picture.number, picture.element, key);
    if (!keyed || object.slot >= kSlots || !drawn_.Begin(ImagePool::Instance(), ContentVersion())) return nullptr;
    if (DrawnImages::Entry* found = drawn_.Find(key)) return found;
    if (!add) return nullptr;
    DrawnImages::Entry& made = drawn_.Add(key);
    // A failed search is kept as well, so a picture without a box is not searched for again while
    // its entry lasts. Loading a file here does not touch drawn_ or the content version, so the
    // reference stays good.
    made.boxFound = FindPictureRect(object, picture, made.box);
    return &made;
}

// An element has no box of its own: its action names a frame, and the box is that frame's. A
// direct picture skips this step and uses its number as the frame.
bool ImageLib::FindPictureRect(const YPFObject& object, const Picture& picture, Rect& out) {
    YPFImages* images = GetImages(object.slot, object.entry);
    uint16_t frame = 0;
    const bool found = images && (picture.direct || images->GetActionElem(Number(object.object), picture.number,
                                                                           picture.element, &frame, nullptr));
    if (!found) {
        out = Rect{};
        return false;
    }
    return images->GetFrameRect(Number(object.object), picture.direct ? picture.number : frame, out);
}

bool ImageLib::PictureRect(const YPFObject& object, const Picture& picture, Rect& out) {
    // With `add` true a miss makes the entry, so null here means the table cannot serve the
    // request and the library is searched directly.
    if (const DrawnImages::Entry* entry = Drawn(object, picture, true)) {
        out = entry->box;
        return entry->boxFound;
    }
    return FindPictureRect(object, picture, out);
}

bool ImageLib::GetFrameRect(const YPFObject& object, int32_t frame, Rect& out) {
    return PictureRect(object, Picture{true, frame, 0}, out);
}

bool ImageLib::GetDrawInfoRect(const YPFObject& object, const YPFDrawInfo& info, Rect& out) {
    return PictureRect(object, PictureOf(info), out);
}

void ImageLib::GetObjectRect(const YPFObject& object, Rect& out) {
    // Cleared first, so that the caller gets an empty box when there is no file.
    out = Rect{};
    if (YPFImages* images = GetImages(object.slot, object.entry)) images->GetObjectRect(Number(object.object), out);
}

int16_t ImageLib::GetZHeight(const YPFObject& object, int32_t frame) {
    YPFImages* images = GetImages(object.slot, object.entry);
    const YPFFrame* f = images ? images->GetFrame(Number(object.object), frame) : nullptr;
    return f ? f->zHeight : 0;
}

// The caller holds lock_ and has checked the frame number, so the frame is used without a null
// test.
void ImageLib::MakeFrameArray(YPFImages& images, int32_t object, int32_t frame, ImagePool::Handle& handle,
                              Jobs& jobs, Queue queue) {
    int32_t width = 0, height = 0;
    uint8_t flags = 0;
    images.GetFrame(object, frame)->GetImageGeometry(width, height, flags);
    ImagePool::Instance()->AddArray(1, &width, &height, &flags, handle);
    // The order matters: the alpha job goes first and the image job second, because Post tells
    // them apart by even and odd index. Idle fills use one job that does both.
    if (GetAcceptAlphaReady() && queue != Queue::Idle) {
        jobs.push_back(std::make_unique<YPFAlphaFillerFunc>(&images, object, frame, handle, 0));
        jobs.push_back(std::make_unique<YPFImageFillerFunc>(&images, object, frame, handle, 0));
    } else {
        jobs.push_back(std::make_unique<YPFFillerFunc>(&images, object, frame, handle, 0));
    }
}

// Makes one image per element, in element order, so an element's number is also its image's index
// in the array. Split jobs go in pairs: for 3 elements, indexes 0, 2 and 4 are alpha jobs and 1, 3
// and 5 image jobs. An action without elements gives an array of count 0 and no jobs.
void ImageLib::MakeActionArray(YPFImages& images, int32_t object, int32_t action, ImagePool::Handle& handle,
                               Jobs& jobs, Queue queue) {
    const int32_t n = images.GetActionElemCount(object, action);
    std::vector<int32_t> widths(static_cast<size_t>(n)), heights(static_cast<size_t>(n));
    std::vector<uint8_t> flags(static_cast<size_t>(n));
    std::vector<int32_t> frames(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        uint16_t frame = 0;
        images.GetActionElem(object, action, i, &frame, nullptr);
        frames[i] = frame;
        // An element naming a frame the object lacks gets an empty image, which its job refuses.
        if (const YPFFrame* f = images.GetFrame(object, frame)) f->GetImageGeometry(widths[i], heights[i], flags[i]);
    }
    // Sizes not set in the loop are still the zeros the vectors began with.
    ImagePool::Instance()->AddArray(n, widths.data(), heights.data(), flags.data(), handle);
    const bool split = GetAcceptAlphaReady() && queue != Queue::Idle;
    for (int32_t i = 0; i < n; ++i) {
        if (split) {
            jobs.push_back(std::make_unique<YPFAlphaFillerFunc>(&images, object, frames[i], handle, i));
            jobs.push_back(std::make_unique<YPFImageFillerFunc>(&images, object, frames[i], handle, i));
        } else {
            jobs.push_back(std::make_unique<YPFFillerFunc>(&images, object, frames[i], handle, i));
        }
    }
}

// Runs or queues each job and leaves the list holding nulls. Must be called without lock_. An
// empty list, which Acquire passes when the array was already there, does nothing.
void ImageLib::Post(Jobs& jobs, Queue queue) {
    ImagePool* pool = ImagePool::Instance();
    const bool split = GetAcceptAlphaReady() && queue != Queue::Idle;
    for (size_t i = 0; i < jobs.size(); ++i) {
        // Ownership leaves the list here: a queued job is freed by the pool, one run on the spot
        // by the local unique_ptr.
        ImagePool::FillerFunc* job = jobs[i].release();
        if (queue == Queue::Now) {
            // The drawing thread decodes a direct frame itself; with runs accepted it reads only
            // the runs and leaves the pixels to the loader.
            if (split && i % 2 == 1) {
                pool->PostFillUrgent(job);
            } else {
                std::unique_ptr<ImagePool::FillerFunc> owned(job);
                owned->Run();
            }
        } else if (queue == Queue::Idle) {
            if (pool->IsLoaderThread()) {
                std::unique_ptr<ImagePool::FillerFunc> owned(job);
                owned->Run();
            } else {
                pool->PostFillIdle(job);
            }
        } else if (split && i % 2 == 0) {
            pool->PostFillUrgent(job);
        } else {
            pool->PostFill(job);
        }
    }
}

// Polls image 0 about once a millisecond until it can be shown. Call it without lock_, since the
// loader may need that lock to get to the job.
Image* ImageLib::WaitForFirst(const ImagePool::Handle& handle, bool& complete) {
    ImagePool* pool = ImagePool::Instance();
    const bool accept = GetAcceptAlphaReady() != 0;
    ImageArray& array = *handle.array;
    complete = false;
    // An action without elements has no image 0 to wait for.
    if (array.GetCount() < 1) return nullptr;
    // A failed fill ends the wait, and so does a loader that has ended with the job unserved.
    for (;;) {
        if (Image* image = array.GetShown(0, accept, complete)) return image;
        if (array.IsFailed(0) || (pool->HasEnded() && array.GetState(0) == ImageArray::kEmpty)) return nullptr;
        platform::Sleep(1);
    }
}

// The lookup, the range checks and the making of the array all happen under one hold of lock_, so
// two threads asking for the same picture share one array and only the first gets jobs to post.
bool ImageLib::Acquire(const YPFObject& object, int32_t number, int32_t element, bool action, Queue queue,
                       ImagePool::Handle& out) {
    ImagePool* pool = ImagePool::Instance();
    if (!pool) return false;
    Jobs jobs;
    {
        std::lock_guard<std::mutex> guard(lock_);
        FileEntry* e = LoadLocked(object.slot, object.entry);
        const int32_t o = Number(object.object);
        if (!e || !Inside(o, e->images->GetObjectCount())) return false;
        YPFImages& images = *e->images;
        if (!Inside(number, action ? images.GetActionCount(o) : images.GetFrameCount(o))) return false;
        // A negative element means the action as a whole, as the preloads ask for it, and skips
        // this check.
        if (action && element >= 0 && !Inside(element, images.GetActionElemCount(o, number))) return false;
        ImagePool::Handle& h = action ? e->objects[o].actions[number] : e->objects[o].frames[number];
        // A handle can outlive its array, since the pool drops old ones by itself. Touch then
        // returns nonzero and the array is made and filled again; otherwise it renews the time of
        // last use.
        if (h.id == 0 || pool->Touch(h) != 0) {
            if (action) {
                MakeActionArray(images, o, number, h, jobs, queue);
            } else {
                MakeFrameArray(images, o, number, h, jobs, queue);
            }
        }
        // Copied under the lock, because another thread may refill the library's own handle later.
        out = h;
    }
    Post(jobs, queue);
    return true;
}

Image* ImageLib::FindPictureImage(const YPFObject& object, const Picture& picture, bool& complete) {
    complete = false;
    ImagePool::Handle handle;
    if (picture.direct) {
        // The decode happens inside this call when the array is new. If a preload made the array
        // earlier there are no jobs to run, and the wait below lasts until the loader has filled
        // it.
        if (!Acquire(object, picture.number, -1, false, Queue::Now, handle)) return nullptr;
        return WaitForFirst(handle, complete);
    }
    // A negative element is refused here because Acquire would take it as a request for the whole
    // action.
    if (picture.element < 0 || !Acquire(object, picture.number, picture.element, true, Queue::Normal, handle)) {
        return nullptr;
    }
    const bool accept = GetAcceptAlphaReady() != 0;
    // Searches backwards: with element 3 asked for and only 0 and 1 ready, it tries 3 and 2, then
    // shows 1 and reports it as not complete.
    for (int32_t i = picture.element; i >= 0; --i) {
        if (Image* image = handle.array->GetShown(i, accept, complete)) {
            // An earlier element stands in for this one only until it is complete itself.
            complete = complete && i == picture.element;
            return image;
        }
    }
    // Nothing up to the element can be shown yet, so the wait is for image 0, which is the
    // picture's own image only when element 0 was asked for.
    Image* first = WaitForFirst(handle, complete);
    complete = complete && picture.element == 0;
    return first;
}

Image* ImageLib::EntryImage(DrawnImages::Entry* entry, const YPFObject& object, const Picture& picture) {
    if (entry && entry->image) return entry->image;
    bool complete = false;
    Image* image = FindPictureImage(object, picture, complete);
    if (entry && complete && entry->boxFound) entry->image = image;
    return image;
}

Image* ImageLib::PictureImage(const YPFObject& object, const Picture& picture) {
    return EntryImage(Drawn(object, picture, true), object, picture);
}

Image* ImageLib::GetFrameImage(const YPFObject& object, int32_t frame) {
    return PictureImage(object, Picture{true, frame, 0});
}

Image* ImageLib::GetActionElemImage(const YPFObject& object, int32_t action, int32_t element) {
    return PictureImage(object, Picture{false, action, element});
}

Image* ImageLib::GetDrawInfoImage(const YPFObject& object, const YPFDrawInfo& info) {
    return PictureImage(object, PictureOf(info));
}

bool ImageLib::IsDrawInfoReady(const YPFObject& object, const YPFDrawInfo& info) {
    // A direct frame is decoded by the thread that asks for it, so there is nothing to wait for.
    if (info.direct) return true;
    if (const DrawnImages::Entry* entry = Drawn(object, PictureOf(info), false); entry && entry->image) return true;
    ImagePool* pool = ImagePool::Instance();
    if (!pool) return false;
    ImagePool::Handle handle;
    const int32_t element = Number(info.element);
    {
        std::lock_guard<std::mutex> guard(lock_);
        // FindLocked rather than LoadLocked: asking whether a picture is ready must not start a
        // load.
        FileEntry* e = FindLocked(object.slot, object.entry);
        const int32_t o = Number(object.object);
        const int32_t action = Number(info.action);
        if (!e || !Inside(o, e->images->GetObjectCount()) || !Inside(action, e->images->GetActionCount(o)) ||
            !Inside(element, e->images->GetActionElemCount(o, action)))
            return false;
        handle = e->objects[o].actions[action];
        // An array never made or already dropped is not ready, and it is not made again here.
        if (handle.id == 0 || pool->Touch(handle) != 0) return false;
    }
    const bool accept = GetAcceptAlphaReady() != 0;
    // The same backward search as in FindPictureImage, so an earlier element counts: element 2 is
    // reported ready when only element 0 is.
    for (int32_t i = element; i >= 0; --i)
        if (handle.array->IsReady(i, accept)) return true;
    return false;
}

// A number outside the file is ignored, since the result of Acquire is not looked at. The local
// handle is only a copy; the library keeps its own for the later draw.
void ImageLib::PreloadFrame(const YPFObject& object, int32_t frame) {
    ImagePool::Handle handle;
    Acquire(object, frame, -1, false, Queue::Idle, handle);
}

void ImageLib::PreloadAction(const YPFObject& object, int32_t action) {
    ImagePool::Handle handle;
    // The -1 stands for no particular element; the array covers all of them anyway.
    Acquire(object, action, -1, true, Queue::Idle, handle);
}

// Looks the entry up once and uses it for both the box and the image. Without an entry the box
// comes from the library.
void ImageLib::DrawPicture(const YPFObject& object, const Picture& picture, int32_t top, int32_t left) {
    // The element's own box places whichever element is shown while the action fills.
    DrawnImages::Entry* entry = Drawn(object, picture, true);
    Rect box;
    if (entry ? !entry->boxFound : !FindPictureRect(object, picture, box)) return;
    if (entry) box = entry->box;
    Canvas* canvas = Canvas::GetCurrent();
    // The image is asked for only when there is a canvas, so no decode is started for nothing. The
    // box is an offset from the given point: top 100 with a box top of -20 draws at 80.
    if (Image* image = canvas ? EntryImage(entry, object, picture) : nullptr)
        canvas->DrawImage(image, top + box.top, left + box.left);
}

void ImageLib::DrawFrame(const YPFObject& object, int32_t frame, int32_t top, int32_t left) {
    DrawPicture(object, Picture{true, frame, 0}, top, left);
}

void ImageLib::DrawState(const YPFObject& object, const YPFDrawInfo& info, int32_t top, int32_t left) {
    DrawPicture(object, PictureOf(info), top, left);
}
