// Sprites by name: each sprite file is loaded on first use and kept, and every frame and action
// of every object has a handle on an image array in the image store. A frame drawn directly is
// decoded at once on the drawing thread; the images of an action are decoded on the loader
// thread, and until they are ready a drawer gets the latest complete element at or before the
// one asked for, or waits for element 0. The drawing thread finds the boxes and the complete
// images of what it drew lately in a table of its own, without the locks (DrawnImages).
//
// The loader thread builds tables and loads files too (frame preloads of the store's load
// message), so the tables and handles are guarded by one lock. It is never held while waiting
// for an image or while posting to the loader's queues: the loader may itself be waiting for
// it, or be the only one that can empty a full queue.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/Singleton.h"
#include "graphics/DrawnImages.h"
#include "graphics/ImagePool.h"
#include "graphics/YPFObject.h"

class Image;
class YPFImages;

class ImageLib : public Singleton<ImageLib>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int kSlots = 243;

    struct ObjectImages {
        std::vector<ImagePool::Handle> frames;
        std::vector<ImagePool::Handle> actions;
    };
    struct FileEntry {
        std::unique_ptr<YPFImages> images;
        std::vector<ObjectImages> objects;
    };

    ImageLib();
    ~ImageLib() override;

    // False when the slot has no archive, the entry lies outside it, or its file was refused.
    // May throw the archive's error for an entry that cannot be opened.
    bool LoadFileTable(uint32_t slot, uint32_t entry);
    // The file of (slot, entry), loading it on first use; null when LoadFileTable fails.
    YPFImages* GetImages(uint32_t slot, uint32_t entry);
    // Gives (slot, entry) a file read elsewhere (generated content, tests); the slot's table is
    // made large enough for it.
    YPFImages* InstallImages(uint32_t slot, uint32_t entry, std::unique_ptr<YPFImages> images);

    // Boxes and heights; an empty box and height 0 for numbers outside the file.
    bool GetFrameRect(const YPFObject& object, int32_t frame, Rect& out);
    bool GetDrawInfoRect(const YPFObject& object, const YPFDrawInfo& info, Rect& out);
    void GetObjectRect(const YPFObject& object, Rect& out);
    int16_t GetZHeight(const YPFObject& object, int32_t frame);

    // Null for numbers outside the file and for frames whose data is refused.
    Image* GetFrameImage(const YPFObject& object, int32_t frame);
    Image* GetActionElemImage(const YPFObject& object, int32_t action, int32_t element);
    Image* GetDrawInfoImage(const YPFObject& object, const YPFDrawInfo& info);
    bool IsDrawInfoReady(const YPFObject& object, const YPFDrawInfo& info);

    // Makes the images and queues their fills on the loader's idle queue without waiting; on
    // the loader thread itself (its load message) the fills run at once, since the loader
    // cannot wait for room in its own queue.
    void PreloadFrame(const YPFObject& object, int32_t frame);
    void PreloadAction(const YPFObject& object, int32_t action);

    void DrawFrame(const YPFObject& object, int32_t frame, int32_t top, int32_t left);
    // Before an archive slot is closed: its sprite files are forgotten and the loader is waited
    // for, so no fill reads the closed file.
    void ForgetSlot(uint32_t slot);
    void DrawState(const YPFObject& object, const YPFDrawInfo& info, int32_t top, int32_t left);

    // Changes whenever any image library is made or ends, or a file of one is installed or
    // forgotten: what was measured from the images under one value holds while it stays.
    static uint32_t ContentVersion() { return contentVersion_.load(); }

    uint32_t GetAcceptAlphaReady() const { return acceptAlphaReady_.load(); }
    void SetAcceptAlphaReady(uint32_t accept) { acceptAlphaReady_.store(accept); }

private:
    using Jobs = std::vector<std::unique_ptr<ImagePool::FillerFunc>>;
    enum class Queue { Now, Normal, Idle };
    // A frame drawn directly, or an element of an action.
    struct Picture {
        bool direct = true;
        int32_t number = 0;  // the frame or the action
        int32_t element = 0;
    };
    static Picture PictureOf(const YPFDrawInfo& info);

    // The drawn table's entry of the picture, made with its box when `add` (which may load the
    // sprite file); null when the table does not serve this thread or this picture.
    DrawnImages::Entry* Drawn(const YPFObject& object, const Picture& picture, bool add);
    bool PictureRect(const YPFObject& object, const Picture& picture, Rect& out);
    Image* PictureImage(const YPFObject& object, const Picture& picture);
    // The image through the drawn table's entry (which may be null): once complete it is kept there.
    Image* EntryImage(DrawnImages::Entry* entry, const YPFObject& object, const Picture& picture);
    // The ways through the library and the store; `complete` tells whether the image given is the
    // picture's own, complete.
    bool FindPictureRect(const YPFObject& object, const Picture& picture, Rect& out);
    Image* FindPictureImage(const YPFObject& object, const Picture& picture, bool& complete);
    void DrawPicture(const YPFObject& object, const Picture& picture, int32_t top, int32_t left);

    // Entries of the archive in the slot; 0 without one.
    static int32_t ArchiveEntryCount(uint32_t slot);
    FileEntry* LoadLocked(uint32_t slot, uint32_t entry);
    FileEntry* FindLocked(uint32_t slot, uint32_t entry) const;
    YPFImages* InstallLocked(uint32_t slot, uint32_t entry, std::unique_ptr<YPFImages> images);
    // Makes the array of a frame or of an action's elements and the jobs that fill it.
    void MakeFrameArray(YPFImages& images, int32_t object, int32_t frame, ImagePool::Handle& handle,
                        Jobs& jobs, Queue queue);
    void MakeActionArray(YPFImages& images, int32_t object, int32_t action, ImagePool::Handle& handle,
                         Jobs& jobs, Queue queue);
    void Post(Jobs& jobs, Queue queue);
    // Waits for image 0 of the array; null when its fill failed or can no longer run.
    Image* WaitForFirst(const ImagePool::Handle& handle, bool& complete);
    // Finds or makes the array of a frame or an action (and queues its fills); false for numbers
    // outside the file. `element` (unless negative) must lie inside the action too.
    bool Acquire(const YPFObject& object, int32_t number, int32_t element, bool action, Queue queue,
                 ImagePool::Handle& out);

    std::mutex lock_;
    bool closing_ = false;
    std::array<std::unique_ptr<std::vector<FileEntry>>, kSlots> tables_;
    std::atomic<uint32_t> acceptAlphaReady_{0};
    DrawnImages drawn_;
    static inline std::atomic<uint32_t> contentVersion_{0};
};
