// The deferred-deletion bin: objects that may still be on the call stack when they are given up
// (a pane closing itself, an image dropped from a cache) are deleted at the next frame.
#pragma once

#include <unordered_set>

#include "app/LObject.h"
#include "app/Singleton.h"

class BlackHole : public Singleton<BlackHole>, public LObject {
public:
    DECLARE_CLASS_RECORD()

    BlackHole();
    ~BlackHole() override;

    // The bin owns the object from now on; an object already in the bin is not added again.
    void Put(LObject* object);
    // Deletes everything put before this call; objects put by those destructors wait for the
    // next flush.
    void Flush();

private:
    using Set = std::unordered_set<LObject*>;
    Set first_;
    Set second_;
    Set* current_;
};
