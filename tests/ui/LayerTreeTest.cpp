// The layer trees through the pane manager: drawing and event order after insertions, raises
// and removals, kept by compaction, and walks during which handlers change the tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "tests/support/TempDir.h"
#include "tests/ui/RecordingPane.h"
#include "ui/core/Layer.h"
#include "ui/core/PaneMan.h"

namespace {

using uitest::Log;
using uitest::RecordingPane;

constexpr int kLayer = 2;

// One step: r = Register, f = RegisterFirst, x = Raise, u = Unregister; -1 for no pane.
struct TreeStep {
    char op;
    int pane;
    int sibling = -1;
    int parent = -1;
};

struct TreeCase {
    const char* name;
    std::vector<TreeStep> steps;
    std::string drawn;
    std::string offered;
    std::string gone;  // panes whose nodes were removed
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class LayerTree : public ::testing::TestWithParam<TreeCase> {
protected:
    LayerTree() {
        for (char c = 'A'; c <= 'F'; ++c) panes_.push_back(std::make_unique<RecordingPane>(log_, std::string(1, c)));
    }

    Pane* At(int i) { return i < 0 ? nullptr : panes_[static_cast<size_t>(i)].get(); }

    void Apply(const std::vector<TreeStep>& steps) {
        for (const TreeStep& s : steps) {
            Pane* p = At(s.pane);
            Rect r{s.pane, s.pane * 10, s.pane + 50, s.pane * 10 + 50};
            switch (s.op) {
                case 'r': p->Register(&r, At(s.sibling), At(s.parent), kLayer); break;
                case 'f': p->RegisterFirst(&r, At(s.sibling), At(s.parent), kLayer); break;
                case 'x': p->Raise(); break;
                case 'u': p->Unregister(); break;
            }
        }
    }

    // The names in the order the log got them.
    std::string Names() {
        std::string names;
        for (const std::string& entry : log_) names += entry.substr(0, entry.find(' '));
        log_.clear();
        return names;
    }
    std::string Drawn() {
        manager_.GetLayer(kLayer).Draw();
        return Names();
    }
    std::string Offered() {
        Event packet(EventKind::NetworkData);
        manager_.GetLayer(kLayer).Dispatch(&packet);
        return Names();
    }

    testsupport::IsolatedXdg xdg_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
    BlackHole bin_;
    PaneMan manager_;
    Log log_;
    std::vector<std::unique_ptr<RecordingPane>> panes_;
};

TEST_P(LayerTree, OrdersHoldAndSurviveCompaction) {
    const TreeCase& c = GetParam();
    Apply(c.steps);
    EXPECT_EQ(Drawn(), c.drawn);
    EXPECT_EQ(Offered(), c.offered);
    for (char name : c.gone) {
        Point at;
        manager_.GetAbsolutePosition(&at, At(name - 'A'));
        EXPECT_EQ(at, (Point{-1000, -1000})) << name;
    }
    manager_.GetLayer(kLayer).Compact();
    EXPECT_EQ(Drawn(), c.drawn);
    EXPECT_EQ(Offered(), c.offered);
}

// Panes: A=0 ... F=5.
INSTANTIATE_TEST_SUITE_P(
    Sequences, LayerTree,
    ::testing::Values(
        TreeCase{"TopLevel", {{'r', 0}, {'r', 1}, {'r', 2}}, "ABC", "CBA", ""},
        TreeCase{"AfterSibling", {{'r', 0}, {'r', 1}, {'r', 2}, {'r', 3, 0}}, "ADBC", "CBDA", ""},
        TreeCase{"FirstAndBeforeSibling", {{'r', 0}, {'f', 1}, {'f', 2, 0}}, "BCA", "ACB", ""},
        TreeCase{"Children", {{'r', 0}, {'r', 1, -1, 0}, {'f', 2, -1, 0}, {'r', 3}}, "ACBD", "DBCA", ""},
        TreeCase{"RaiseExchangesWithTheLast", {{'r', 0}, {'r', 1}, {'r', 2}, {'r', 3}, {'x', 1}}, "ADCB", "BCDA", ""},
        TreeCase{"RaiseNextToLast", {{'r', 0}, {'r', 1}, {'r', 2}, {'r', 3}, {'x', 2}}, "ABDC", "CDBA", ""},
        TreeCase{"RaiseFirst", {{'r', 0}, {'r', 1}, {'r', 2}, {'r', 3}, {'x', 0}}, "DBCA", "ACBD", ""},
        TreeCase{"RaiseLastDoesNothing", {{'r', 0}, {'r', 1}, {'x', 1}}, "AB", "BA", ""},
        TreeCase{"RemoveSubtree",
                 {{'r', 0}, {'r', 1, -1, 0}, {'r', 2, -1, 1}, {'r', 3}, {'u', 0}},
                 "D", "D", "ABC"},
        TreeCase{"RemoveMiddleThenInsert",
                 {{'r', 0}, {'r', 1}, {'r', 2}, {'u', 1}, {'r', 3, 0}, {'r', 4, -1, 3}},
                 "ADEC", "CEDA", "B"},
        // A parent or sibling that is not in the layer counts as none.
        TreeCase{"StrangersAreIgnored", {{'r', 0}, {'r', 1, 5}, {'r', 2, -1, 4}}, "ABC", "CBA", ""},
        // A child of a removed pane keeps its layer index and may be registered again.
        TreeCase{"ReRegisteredChild",
                 {{'r', 0}, {'r', 1, -1, 0}, {'u', 0}, {'r', 1}, {'r', 2}},
                 "BC", "CB", "A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerTree, AbsolutePositionsAddTheOrigins) {
    Apply({{'r', 0}, {'r', 1, -1, 0}, {'r', 2, -1, 1}});
    Point at;
    manager_.GetAbsolutePosition(&at, At(2));
    EXPECT_EQ(at, (Point{0 + 1 + 2, 0 + 10 + 20}));
}

TEST_F(LayerTree, HandlersMayChangeTheTreeDuringAWalk) {
    Apply({{'r', 0}, {'r', 1}, {'r', 2}});
    RecordingPane* a = panes_[0].get();
    RecordingPane* b = panes_[1].get();
    RecordingPane* c = panes_[2].get();
    // Enough registrations that the node array moves while C's handler runs.
    std::vector<std::unique_ptr<RecordingPane>> extra;
    c->onEvent = [&](Event*) {
        for (int i = 0; i < 40; ++i) {
            extra.push_back(std::make_unique<RecordingPane>(log_, "x"));
            extra.back()->Register(nullptr, nullptr, a, kLayer);
        }
        panes_[3]->Register(nullptr, nullptr, nullptr, kLayer);
        c->Close();
    };
    b->onEvent = [&](Event*) { a->Raise(); };
    // C closes itself and D arrives last; B raises A, exchanging it with D: D B A. The walk goes
    // on from B to what now precedes it.
    EXPECT_EQ(Offered(), "CBD");
    EXPECT_FALSE(c->IsRegistered());
    EXPECT_EQ(Drawn(), std::string("DB") + "A" + std::string(40, 'x'));
    panes_[2].release();  // the bin owns the closed pane
}

}  // namespace
