// The boxes and images of the sprite pictures drawn lately, found without a lock. The drawing
// thread asks the image library for the same few dozen pictures every frame; through the library
// and the store each look-up takes three locks, a hash search and a walk of the sprite file.
//
// An entry holds the box of a frame or of an action element and, once that picture is complete,
// its image. A box holds while the library's content version stays. An image holds while its
// array is in the store: the store drops an array by age only once nobody touched it for kMaxAge,
// and otherwise changes its generation. So the table is emptied whenever the store, its
// generation or the content version changes, and kMaxAge / 2 after it was last emptied: an image
// enters it only through a look-up that touched its array, after the table was last emptied, so
// no image in it can have aged out of the store; and an image drawn every frame is touched again
// at least every kMaxAge / 2.
//
// One thread uses the table: the first that asks (the drawing thread). Others, and the loader,
// are refused and take the library's own way.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "app/Geometry.h"

class Image;
class ImagePool;

class DrawnImages {
public:
    // Open addressing, emptied when half full: a full table only costs the next look-ups the
    // library's own way.
    static constexpr uint32_t kCapacity = 1024;

    struct Key {
        uint64_t file = kNoFile;  // archive slot and entry
        uint64_t picture = 0;     // object, and the frame or the action and element
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        bool boxFound = false;
        Rect box;
        // Null until the picture is complete: what is shown meanwhile is asked for each time.
        Image* image = nullptr;
    };

    DrawnImages();
    ~DrawnImages();
    DrawnImages(const DrawnImages&) = delete;
    DrawnImages& operator=(const DrawnImages&) = delete;

    // A frame drawn directly (any number), or an element of an action; false for an action or
    // element outside 0..65535, which the table does not hold.
    static bool FrameKey(uint32_t slot, uint32_t entry, uint16_t object, int32_t frame, Key& out);
    static bool ElementKey(uint32_t slot, uint32_t entry, uint16_t object, int32_t action, int32_t element,
                           Key& out);

    // Readies the table for this thread's look-ups (emptying it when it may no longer hold):
    // false on any thread but its own, and without a store.
    bool Begin(ImagePool* pool, uint32_t contentVersion);
    Entry* Find(const Key& key);
    // The key's entry, made (without box or image) when missing.
    Entry& Add(const Key& key);
    void Clear();
    uint32_t GetCount() const { return count_; }

private:
    static constexpr uint64_t kNoFile = ~uint64_t{0};
    static uint32_t Home(const Key& key);

    std::unique_ptr<Entry[]> entries_;
    uint32_t count_ = 0;
    std::atomic<std::thread::id> owner_{};
    // What the table was emptied under.
    const ImagePool* pool_ = nullptr;
    uint32_t generation_ = 0;
    uint32_t version_ = 0;
    uint32_t since_ = 0;
};
