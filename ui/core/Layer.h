// One of the pane manager's six layers: an ordered tree of registered panes. The tree fixes the
// drawing order (parents before children, earlier siblings first), the event order (the reverse:
// the topmost pane first, children before their parent) and clipping (a child is drawn clipped to
// its parent). Handlers may register, unregister, close and raise panes while a walk runs: the
// walks keep node indices and re-read the links after every call.
#pragma once

#include <cstdint>
#include <vector>

#include "app/Geometry.h"
#include "app/LObject.h"
#include "ui/core/Tree.h"

class Event;
class Pane;

class Layer : public LObject {
public:
    DECLARE_CLASS_RECORD()

    // Node flags: bit 0 shown in tree, bits 1 to 6 the accepted input classes shifted up by one.
    static constexpr uint8_t kShownInTree = 1;
    static constexpr uint8_t kAllFlags = 127;

    struct PaneInfo {
        Pane* pane = nullptr;
        uint8_t flags = 0;
    };

    Layer();

    // After the sibling (a sibling not in this layer counts as none), else as last child of the
    // parent (a parent not in this layer counts as the root), else as the topmost pane.
    void Insert(uint8_t flags, const Rect* rectInParent, Pane* pane, Pane* sibling, Pane* parent);
    // Before the sibling, else as first child of the parent, else as the lowest pane.
    void InsertFirst(uint8_t flags, const Rect* rectInParent, Pane* pane, Pane* sibling, Pane* parent);
    // Removes the pane and its whole subtree; their panes keep their layer index.
    void Remove(Pane* pane);
    void Raise(Pane* pane);
    // flags := (flags & ~mask) | (value & mask); the new flags, 0 when the pane is absent.
    uint8_t SetFlags(Pane* pane, uint8_t value, uint8_t mask);
    uint8_t GetFlags(const Pane* pane) const;
    Pane* GetParentPane(const Pane* pane) const;
    // The screen position of the pane's own origin; (-1000, -1000) when it is not in this layer.
    void GetAbsolutePosition(Point* out, const Pane* pane) const;
    bool Contains(const Pane* pane) const { return FindNode(pane) >= 0; }

    // Draws every shown subtree into the current canvas, each child clipped to its parent.
    void Draw();
    // A shown pane of the top level, wholly inside its rectangle, paints every pixel of area.
    bool Covers(const Rect& area) const;
    // The parts of the screen (inside clip) that panes drawn after `after` paint whole, each
    // as drawn: inside its rectangle and its parents'. Taken once `collecting` is set, which
    // passing `after` sets (its own children are drawn after it), so that a walk over the
    // layers in their order goes on from one layer to the next.
    void CollectPaintedWhole(const Pane* after, const Rect& clip, bool& collecting, std::vector<Rect>& out) const;
    // The non-positional walk over the whole tree (network and system events, drag and
    // targeting events handed on without a position test).
    bool Dispatch(Event* event);
    // With the modal restriction: in the modal pane's layer only its subtree is offered the
    // event, and the layer then reports it handled.
    bool DispatchEvent(Event* event, Pane* modal);
    bool DispatchMouse(Event* event, Pane* modal);
    bool DispatchDrag(Event* event, Pane* modal);
    bool DispatchTarget(Event* event, Pane* modal);
    // The IME wish of the topmost shown, key-accepting pane that has one.
    int32_t FindImeMode(Pane* modal) const;
    void Compact() { tree_.Compact(); }

    // Node count including free nodes (compaction removes them).
    int32_t GetNodeCount() const { return tree_.Size(); }
    // Calls visit for every live pane in drawing order.
    template <typename Visit>
    void ForEachInDrawOrder(Visit visit) const {
        ForEach(0, visit);
    }

private:
    int32_t FindNode(const Pane* pane) const;
    void InsertAt(bool first, uint8_t flags, const Rect* rectInParent, Pane* pane, Pane* sibling, Pane* parent);
    void DrawChildren(int32_t node, int32_t y, int32_t x);
    void CollectPaintedWhole(int32_t node, int32_t y, int32_t x, const Rect& clip, const Pane* after, bool& collecting,
                             std::vector<Rect>& out) const;
    // The node holds a pane that a frame draws: shown, and shown in the tree.
    bool IsDrawn(int32_t node) const;
    bool WalkPlain(int32_t node, Event* event, uint8_t classFlag);
    bool WalkPositional(int32_t node, Event* event, uint8_t classFlag);
    bool DispatchModal(Event* event, Pane* modal, bool positional);
    int32_t FindImeModeBelow(int32_t node) const;

    template <typename Visit>
    void ForEach(int32_t node, Visit& visit) const {
        for (int32_t c = tree_[node].firstChild; c >= 0; c = tree_[c].next) {
            visit(tree_[c].value.pane);
            ForEach(c, visit);
        }
    }

    Tree<PaneInfo> tree_;
};

// The node flag of an event's input class (0 for kinds of no class).
uint8_t EventClassFlag(const Event* event);
