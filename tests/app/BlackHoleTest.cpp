/*
 * Checks the deferred deletion of objects: Put keeps an object alive and Flush or the bin's end
 * deletes it. The test objects write their id to a log as they die, so the log shows how many went
 * and in what order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/BlackHole.h"

namespace {

// Records its deletion; its destructor may hand further objects to the bin.
class Tracked : public LObject {
public:
    Tracked(std::vector<int>& log, int id, std::function<void()> onDelete = {})
        : log_(log), id_(id), onDelete_(std::move(onDelete)) {}
    ~Tracked() override {
        // Logged before the callback runs, so an object stands ahead of those its destructor
        // creates.
        log_.push_back(id_);
        if (onDelete_) onDelete_();
    }

private:
    std::vector<int>& log_;
    int id_;
    std::function<void()> onDelete_;
};

TEST(BlackHole, FlushDeletesEverythingPutOnceEvenWhenPutTwice) {
    std::vector<int> deleted;
    BlackHole bin;
    EXPECT_EQ(BlackHole::Instance(), &bin);
    auto* a = new Tracked(deleted, 1);
    bin.Put(a);
    bin.Put(a);
    bin.Put(new Tracked(deleted, 2));
    bin.Put(nullptr);
    EXPECT_TRUE(deleted.empty());
    bin.Flush();
    // Four puts, but one is a repeat and one is null: two deletions. Deleting the repeat would
    // destroy the same object twice.
    EXPECT_EQ(deleted.size(), 2u);
    bin.Flush();
    EXPECT_EQ(deleted.size(), 2u);
}

TEST(BlackHole, ObjectsPutByADestructorWaitForTheNextFlush) {
    std::vector<int> deleted;
    BlackHole bin;
    bin.Put(new Tracked(deleted, 1, [&] { bin.Put(new Tracked(deleted, 2)); }));
    bin.Flush();
    EXPECT_EQ(deleted, std::vector<int>{1});
    bin.Flush();
    EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
}

TEST(BlackHole, DestroyingTheBinDeletesEveryChainOfObjects) {
    std::vector<int> deleted;
    {
        BlackHole bin;
        bin.Put(new Tracked(deleted, 1, [&] {
            bin.Put(new Tracked(deleted, 2, [&] { bin.Put(new Tracked(deleted, 3)); }));
        }));
        bin.Put(new Tracked(deleted, 4));
    }
    // Object 1 puts 2 and 2 puts 3 while the bin is being destroyed, so one pass is not enough;
    // with object 4 that makes four.
    EXPECT_EQ(deleted.size(), 4u);
    EXPECT_EQ(BlackHole::Instance(), nullptr);
}

}  // namespace
