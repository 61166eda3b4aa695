/*
 * Checks a registry of game objects by what its drawing walk, id lookup and tile lookup report.
 * The fixture owns probe objects on layers 0 to 3 and hands the list bare pointers to them, so an
 * object has to leave the list before a test replaces it. A short script becomes adds, removals, z
 * changes and tile moves, and a recorder turns the hooks and visits of a walk into one line of
 * text to compare. The remaining tests look objects up, give two of them the same id, and change
 * the list from inside a visit.
 */
#include "world/ObjectList.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ChangeMan.h"
#include "graphics/YPFState.h"
#include "world/IDGameObject.h"
#include "world/LivingObject.h"

namespace objectlisttest {

namespace {

// A world object of any kind whose z the test sets through the height of a frame, as an
// animation would.
template <typename Base>
class Probe : public Base {
public:
    // Args are deduced by value, so a string literal arrives as a const char16_t pointer and a
    // number keeps the type of its literal, such as 0u.
    template <typename... Args>
    Probe(int32_t layer, Args... args) : Base(args...) {
        this->layer_ = layer;
    }
    void GetBounds(Rect& out) override { out = Rect{}; }
    bool IsOutside(const Rect&) override { return false; }
    void Draw(int32_t, int32_t) override {}
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return height_; }

    void MoveZ(int16_t z) {
        // Made on the first z change and kept for later ones; an object whose z is never set stays
        // without an animation.
        if (!this->animation_) this->animation_ = std::make_unique<YPFState>(0, 0, 0, 0);
        // Solves for the height that yields z at the present position: with position_.y at 64 and
        // z 5 it is (5 - 64 / 32) * 10 = 30. It is stored before UpdateZOrder runs, so that
        // GetHeight already returns the new value.
        height_ = static_cast<int16_t>((z - this->position_.y / 32) * 10);
        this->UpdateZOrder();
    }

private:
    int16_t height_ = 0;
};
template <typename Base>
class IdProbe : public Probe<Base> {
public:
    using Probe<Base>::Probe;
    void GetLabelPosition(Point& out) override { out = this->position_; }
};
using Thing = Probe<GameObject>;
using Marker = IdProbe<IDGameObject>;
// Standing still, visible and pickable.
class Living : public IdProbe<LivingObject> {
public:
    Living(int32_t layer, uint32_t id, const char16_t* name, int32_t x, int32_t y)
        : IdProbe<LivingObject>(layer, 0u, id, name, x, y) {}
    void WalkStep(uint32_t) override {}
    bool IsHidden() override { return false; }
    bool IsPickable() override { return true; }
    void GetTopOffset(Point& out) override { out = Point{}; }
    void GetAnchorOffset(Point& out) override { out = Point{}; }
};

Point P(int32_t x, int32_t y) {
    Point p;
    return MakePoint(p, x, y);
}

// Writes the walk as text: group hooks as B0..E2 and F, visits by the object's name.
class Recorder : public DrawingOrderIterFunc {
public:
    explicit Recorder(std::map<const GameObject*, char> names, const GameObject* stopAt = nullptr)
        : names_(std::move(names)), stopAt_(stopAt) {}
    void BeginGroup0() override { out << "B0 "; }
    void EndGroup0() override { out << "E0 "; }
    void BeginGroup1() override { out << "B1 "; }
    void EndGroup1() override { out << "E1 "; }
    void BeginGroup2() override { out << "B2 "; }
    void EndGroup2() override { out << "E2 "; }
    void Finish() override { out << "F"; }
    uint32_t Visit() override {
        // An object missing from names_ gets a zero character here, so an unexpected visit still
        // shows up as a difference in the text.
        out << names_[object] << ' ';
        // Runs after the name is written and before the walk goes on, which lets a test change the
        // list in the middle of a walk.
        if (onVisit) onVisit(object);
        // A result of 1 asks the walk to stop. With stopAt_ left null no visited object matches,
        // and the walk runs to its end.
        return object == stopAt_;
    }
    std::ostringstream out;
    std::function<void(GameObject*)> onVisit;

private:
    std::map<const GameObject*, char> names_;
    const GameObject* stopAt_;
};

class Registry : public ::testing::Test {
protected:
    // Also called by hand for a fresh set of objects. The assignments delete the previous ones, so
    // those must have left list_ by then.
    void SetUp() override {
        // The keys are addresses of objects about to be deleted; kept, they could name a new
        // object wrongly.
        names_.clear();
        objects_['a'] = std::make_unique<Thing>(0, 100, 0);
        objects_['b'] = std::make_unique<Thing>(0, 200, 0);
        objects_['c'] = std::make_unique<Marker>(0, 10u, u"c", 1, 0);
        objects_['d'] = std::make_unique<Thing>(1, 0, 0);
        objects_['e'] = std::make_unique<Marker>(2, 11u, u"e", 2, 2);
        objects_['f'] = std::make_unique<Living>(3, 12u, u"f", 3, 3);
        for (auto& [name, object] : objects_) names_[object.get()] = name;
    }
    GameObject* O(char name) { return objects_.at(name).get(); }
    void SetZ(char name, int16_t z) {
        // MoveZ is declared in Probe<Base>, a separate class for each Base, so there is no common
        // type to call it through and the three kinds are tried in turn.
        if (auto* t = dynamic_cast<Thing*>(O(name))) t->MoveZ(z);
        else if (auto* m = dynamic_cast<Marker*>(O(name))) m->MoveZ(z);
        else dynamic_cast<Living*>(O(name))->MoveZ(z);
    }
    std::string Walk(const GameObject* stopAt = nullptr) {
        Recorder recorder(names_, stopAt);
        list_.IterateDrawingOrder(recorder);
        return recorder.out.str();
    }
    // "+x" adds, "-x" removes, "x=N" sets z, "x@X,Y" moves to a tile, "walk" walks; the walks'
    // records are joined with " | ".
    std::string Run(const std::string& script) {
        std::istringstream in(script);
        std::string step, walks;
        while (in >> step) {
            // Tested before the other forms: the second letter of "walk" is neither a sign nor
            // '=', so it would otherwise be taken for a tile move.
            if (step == "walk") {
                walks += Walk() + " | ";
            } else if (step[0] == '+') {
                list_.Add(O(step[1]));
            } else if (step[0] == '-') {
                list_.Remove(O(step[1]));
            } else if (step[1] == '=') {
                SetZ(step[0], static_cast<int16_t>(std::stoi(step.substr(2))));
            } else {
                // For "c@5,6" the comma is at index 3: one character from index 2 gives x 5, and
                // the rest from index 4 gives y 6. Scripts may move c, e and f, the objects that
                // are IDGameObjects.
                const size_t comma = step.find(',');
                dynamic_cast<IDGameObject*>(O(step[0]))
                    ->SetTile(std::stoi(step.substr(2, comma - 2)), std::stoi(step.substr(comma + 1)), true);
            }
        }
        // The closing walk is added without a separator, so an empty script still yields one
        // record and "+a walk" yields two.
        return walks + Walk();
    }

    // Declared first, so it is built before the list and the objects and destroyed after them.
    ChangeMan man_;
    ObjectList list_;
    std::map<char, std::unique_ptr<GameObject>> objects_;
    std::map<const GameObject*, char> names_;
};

// Objects of equal z keep the order in which they were placed. Setting a z places the object anew
// behind its equals, even when the value is unchanged: "a=0" turns a b into b a.
TEST_F(Registry, WalksLayerZeroByZThenTheOtherGroups) {
    struct Case {
        const char* script;
        const char* walk;
    } cases[] = {
        {"", "B0 E0 B1 E1 B2 E2 F"},
        {"+a +b +c", "B0 a b c E0 B1 E1 B2 E2 F"},
        {"+a +b a=0", "B0 b a E0 B1 E1 B2 E2 F"},
        {"+a +b +c walk c=-3", "B0 a b c E0 B1 E1 B2 E2 F | B0 c a b E0 B1 E1 B2 E2 F"},
        {"+c +a c=7 a=7 +b", "B0 b c a E0 B1 E1 B2 E2 F"},
        {"+a +a +d +e +f", "B0 a E0 B1 d E1 B2 e E2 F"},
        {"+a +b -a -a -d", "B0 b E0 B1 E1 B2 E2 F"},
        {"+b -a b=4 +a", "B0 a b E0 B1 E1 B2 E2 F"},
        {"+a +b -a a=-5 +a", "B0 a b E0 B1 E1 B2 E2 F"},
        {"+c c@5,6 +a", "B0 c a E0 B1 E1 B2 E2 F"},
        {"+d +e -d -e", "B0 E0 B1 E1 B2 E2 F"},
    };
    for (const Case& c : cases) {
        SetUp();  // fresh objects, z 0, on their first tiles
        // Begins with none of the objects registered; removing an absent one changes nothing, as
        // "-d" in the table shows.
        for (auto& [name, object] : objects_) list_.Remove(object.get());
        EXPECT_EQ(Run(c.script), c.walk) << c.script;
        // Must come before the next SetUp, which deletes these objects while list_ lives on.
        for (auto& [name, object] : objects_) list_.Remove(object.get());
    }
}

// The group in which the walk stops still gets its end hook and Finish still runs, but later
// groups are not even begun: stopping at a leaves out B1 and B2.
TEST_F(Registry, AStopInLayerZeroStillEndsTheGroupAndFinishes) {
    Run("+a +b +d +e");
    EXPECT_EQ(Walk(O('a')), "B0 a E0 F");
    EXPECT_EQ(Walk(O('d')), "B0 a b E0 B1 d E1 F");
}

TEST_F(Registry, FindsByIdAndLivingObjectsByTileFollowingTheirMoves) {
    Marker item(0, 40u, u"item", 3, 3);
    Run("+c +e +f");
    list_.Add(&item);
    EXPECT_EQ(list_.FindByID(10), O('c'));
    EXPECT_EQ(list_.FindByID(12), O('f')) << "layer 3 is registered, though never visited";
    EXPECT_EQ(list_.FindByID(99), nullptr);
    // Starts out at the wrong object, so the check below proves that the lookup wrote its result.
    GameObject* found = &item;
    EXPECT_TRUE(list_.FindAtTile(P(3, 3), &found));
    EXPECT_EQ(found, O('f')) << "the item on the same tile is not living";
    EXPECT_TRUE(list_.FindAtTile(P(3, 3), nullptr));
    EXPECT_FALSE(list_.FindAtTile(P(2, 2), &found)) << "only a non-living object there";
    EXPECT_EQ(found, nullptr);

    dynamic_cast<Living*>(O('f'))->SetTile(4, 3, false);
    EXPECT_FALSE(list_.FindAtTile(P(3, 3), nullptr));
    EXPECT_TRUE(list_.FindAtTile(P(4, 3), &found));
    EXPECT_EQ(found, O('f'));
    list_.Remove(O('f'));
    EXPECT_FALSE(list_.FindAtTile(P(4, 3), nullptr));
    EXPECT_EQ(list_.FindByID(12), nullptr);
    // Moves of an object no longer registered reach the registry no more.
    dynamic_cast<Living*>(O('f'))->SetTile(5, 5, false);
    EXPECT_FALSE(list_.FindAtTile(P(5, 5), nullptr));
    // The item is a local and dies before list_ does, so it has to be taken out here.
    list_.Remove(&item);
}

// Only the object the id leads to takes the id with it: the one it replaced goes without it.
TEST_F(Registry, ASecondObjectWithAnIdReplacesTheFirstAndKeepsTheIdWhenTheFirstGoes) {
    for (bool removeFirst : {true, false}) {
        Marker one(0, 5u, u"one", 0, 0), two(0, 5u, u"two", 0, 0);
        list_.Add(&one);
        list_.Add(&two);
        EXPECT_EQ(list_.FindByID(5), &two);
        list_.Remove(removeFirst ? &one : &two);
        // Removing two leaves the id leading nowhere: one does not get it back, although it is
        // still registered.
        EXPECT_EQ(list_.FindByID(5), removeFirst ? &two : nullptr) << removeFirst;
        list_.Remove(&one);
        list_.Remove(&two);
        EXPECT_EQ(list_.FindByID(5), nullptr) << removeFirst;
    }
}

TEST_F(Registry, ChangesMadeByAVisitorWaitForTheNextWalk) {
    Run("+a +b +d");
    Recorder recorder(names_);
    recorder.onVisit = [this](GameObject* object) {
        if (object == O('a')) {
            list_.Remove(O('b'));
            list_.Add(O('c'));
            list_.Remove(O('d'));
            list_.Add(O('e'));
        }
    };
    list_.IterateDrawingOrder(recorder);
    // b and d are still visited though removed during the visit to a, while c and e, added there,
    // are not. The following walk shows all four changes.
    EXPECT_EQ(recorder.out.str(), "B0 a b E0 B1 d E1 B2 E2 F");
    EXPECT_EQ(Walk(), "B0 a c E0 B1 E1 B2 e E2 F");
}

}  // namespace

}  // namespace objectlisttest
