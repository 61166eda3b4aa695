// A sprite file: objects with their frames (positioned images), actions (timed frame sequences
// with random repeat loops), states (weighted random sequences) and transitions between states.
// The index is read whole when the file is opened; pixel data is read by the image decoder and
// the small data blocks attached to records on first request.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/Geometry.h"

class ByteSource;
class DATFile;

// Where a frame's blocks lie in the entry and how its picture is built from them.
struct YPFFrame {
    enum : uint32_t { kHasDepth = 1, kHasColour = 4, kNoRuns = 8 };

    uint32_t flags = 0;
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t colourPos = -1;
    int32_t colourSize = 0;
    uint8_t depthMode = 0;
    uint16_t depthKept = 0;
    int16_t zHeight = 0;
    int32_t depthPos = -1;
    int32_t depthSize = 0;
    int32_t runTablePos = -1;
    int32_t runDataPos = -1;
    int32_t runDataSize = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }

    // The size and construction flags of the frame's image (a depth plane with flag bit 0, no
    // pixels without colour data). False refuses the frame: its box is negative, or larger than
    // any picture of the game (a box costs 8 bytes in the file but its image is allocated
    // whole); the size is then 0 x 0.
    static constexpr int64_t kMaxPixels = int64_t{1} << 24;
    bool GetImageGeometry(int32_t& width, int32_t& height, uint8_t& imageFlags) const;
};

class YPFImages {
public:
    // The attached data block of a record: read on first request, owned by the container.
    struct DataBase {
        int32_t position = -1;
        int32_t size = 0;
        uint8_t* loaded = nullptr;
        bool failed = false;
    };
    struct Frame : DataBase {
        YPFFrame frame;
    };
    struct ActionElem : DataBase {
        uint16_t frame = 0;
        uint32_t duration = 0;
    };
    struct Action : DataBase {
        uint8_t repeatLow[3] = {};
        uint8_t repeatHigh[3] = {};
        uint8_t first[3] = {};
        uint8_t last[3] = {};
        std::vector<ActionElem> elems;
    };
    struct StateElem : DataBase {
        uint32_t kind = 0;  // 1: a frame shown for a duration; 0: an action played
        uint8_t repeat = 0;
        uint8_t weight = 0;
        uint16_t number = 0;
        uint32_t duration = 0;
    };
    struct State : DataBase {
        std::vector<StateElem> elems;
    };
    struct StateTransKey {
        uint16_t from = 0;
        uint16_t to = 0;
        bool operator==(const StateTransKey&) const = default;
    };
    struct StateTransHash {
        size_t operator()(const StateTransKey& k) const {
            return static_cast<size_t>(static_cast<int16_t>(k.from) * 5 + static_cast<int16_t>(k.to));
        }
    };
    struct StateTransValue : DataBase {
        uint16_t action = 0;
    };
    struct Object : DataBase {
        std::vector<State> states;
        std::unordered_map<StateTransKey, StateTransValue, StateTransHash> transitions;
        std::vector<Action> actions;
        std::vector<Frame> frames;
    };

    YPFImages();
    ~YPFImages();
    YPFImages(const YPFImages&) = delete;
    YPFImages& operator=(const YPFImages&) = delete;

    // Opens entry `entry` of the archive in `slot` and reads it. Throws the archive's error when
    // the slot is empty; false (and an empty container) when the entry cannot be opened or its
    // header or index cannot be read.
    bool Load(uint32_t slot, uint32_t entry);
    // Takes the opened file and reads it; false when its header or index cannot be read, or the
    // index would end inside the header. A refused file leaves the container empty.
    bool Parse(DATFile* file);
    bool Parse(std::unique_ptr<ByteSource> source);
    void Clear();

    DATFile* GetFile() const;
    const ByteSource* GetSource() const { return source_.get(); }
    uint32_t GetDepthCellSize() const { return cellSize_; }
    const uint16_t* GetPalette() const { return (fileFlags_ & 1) ? palette_ : nullptr; }
    uint16_t GetKept1() const { return kept1_; }
    uint16_t GetKept2() const { return kept2_; }

    // Every look-up checks its numbers: a record outside the file reads as empty (counts 0,
    // no frame, no block), so numbers from files and from the server cannot reach past it.
    int32_t GetObjectCount() const { return objectCount_; }
    int32_t GetStateCount(int32_t object) const;
    int32_t GetActionCount(int32_t object) const;
    int32_t GetFrameCount(int32_t object) const;
    int32_t GetStateElemCount(int32_t object, int32_t state) const;
    int32_t GetActionElemCount(int32_t object, int32_t action) const;

    const YPFFrame* GetFrame(int32_t object, int32_t frame) const;
    bool GetFrameRect(int32_t object, int32_t frame, Rect& out) const;
    void GetObjectRect(int32_t object, Rect& out) const;

    bool GetActionElem(int32_t object, int32_t action, int32_t elem, uint16_t* frame,
                       uint32_t* duration) const;
    bool GetActionRepeats(int32_t object, int32_t action, uint8_t repeats[6], uint8_t ranges[6]) const;
    uint32_t GetStateElemKind(int32_t object, int32_t state, int32_t elem) const;
    bool GetStateElem(int32_t object, int32_t state, int32_t elem, uint16_t* number,
                      uint32_t* repeat, uint32_t* weight, uint32_t* duration) const;
    bool FindTransition(int32_t object, uint16_t from, uint16_t to, uint16_t* action) const;
    void GetActionDuration(int32_t object, int32_t action, uint32_t* shortest, uint32_t* longest) const;

    // Attached data blocks, read on first request; null (and size 0) when the record has none
    // or its block cannot be read from the entry.
    const uint8_t* GetObjectData(int32_t object, int32_t* size = nullptr);
    const uint8_t* GetFrameData(int32_t object, int32_t frame, int32_t* size = nullptr);
    const uint8_t* GetActionData(int32_t object, int32_t action, int32_t* size = nullptr);
    const uint8_t* GetActionElemData(int32_t object, int32_t action, int32_t elem, int32_t* size = nullptr);
    const uint8_t* GetStateData(int32_t object, int32_t state, int32_t* size = nullptr);
    const uint8_t* GetStateElemData(int32_t object, int32_t state, int32_t elem, int32_t* size = nullptr);
    const uint8_t* GetTransitionData(int32_t object, uint16_t from, uint16_t to, int32_t* size = nullptr);
    const uint8_t* GetData(DataBase& record, int32_t* size = nullptr);

    const Object* GetObject(int32_t object) const;
    const Action* GetAction(int32_t object, int32_t action) const;
    const State* GetStateRecord(int32_t object, int32_t state) const;

private:
    bool ParseIndex(const uint8_t* index, int32_t size, uint32_t indexEnd);
    const uint8_t* GetRecordData(DataBase* record, int32_t* size);

    std::unique_ptr<ByteSource> source_;
    uint16_t kept1_ = 0;
    uint16_t kept2_ = 0;
    uint32_t cellSize_ = 0;
    uint32_t fileFlags_ = 0;
    uint16_t palette_[256] = {};
    // The objects the index holds; those past objects_.size() are empty.
    std::vector<Object> objects_;
    int32_t objectCount_ = 0;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
};
