/*
 * Keeps one layer's panes in a tree and runs the walks over it. Drawing goes from the first child
 * to the last, parents ahead of their children; events and the IME search go the other way. Node 0
 * is a root without a pane, and a negative index means no node. Positions build up along the way:
 * drawing adds each pane's origin, while a positional event has it subtracted on the way down and
 * added back on the way up. With a modal pane the same walks start at its node instead of the
 * root.
 */
#include "ui/core/Layer.h"

#include <algorithm>

#include "app/Event.h"
#include "graphics/Canvas.h"
#include "ui/core/Pane.h"
#include "ui/core/PaneMan.h"

DEFINE_CLASS_RECORD(Layer, LObject)

namespace {

bool Deliver(Event* event, Pane* pane) {
    PaneMan* panes = PaneMan::Instance();
    return panes && panes->DeliverEvent(event, pane);
}

}  // namespace

// An event of no class gets 0, which matches no node's flags, so the walks offer it to nobody;
// only a modal pane still receives it, straight from DispatchModal.
uint8_t EventClassFlag(const Event* event) {
    if (event->IsMouse()) return 2;
    if (event->IsKey() || event->IsIme()) return 4;
    if (event->IsDrag()) return 8;
    if (event->IsTargeting()) return 16;
    if (event->IsNetwork()) return 32;
    if (event->IsSystem()) return 64;
    return 0;
}

Layer::Layer() : tree_(PaneInfo{nullptr, kAllFlags}) {}

int32_t Layer::FindNode(const Pane* pane) const {
    // The root's pane is null too, so without this test a null sibling would be found at node 0
    // and the new pane inserted beside the root.
    if (!pane) return -1;
    return tree_.Find([pane](const PaneInfo& info) { return info.pane == pane; });
}

void Layer::Insert(uint8_t flags, const Rect* rectInParent, Pane* pane, Pane* sibling, Pane* parent) {
    InsertAt(false, flags, rectInParent, pane, sibling, parent);
}

void Layer::InsertFirst(uint8_t flags, const Rect* rectInParent, Pane* pane, Pane* sibling, Pane* parent) {
    InsertAt(true, flags, rectInParent, pane, sibling, parent);
}

void Layer::InsertAt(bool first, uint8_t flags, const Rect* rectInParent, Pane* pane, Pane* sibling, Pane* parent) {
    if (rectInParent) pane->SetPosition(rectInParent);
    const PaneInfo info{pane, flags};
    // A sibling found here decides alone: the new node goes next to it, under the sibling's
    // parent, and the parent argument is not looked at.
    if (const int32_t s = FindNode(sibling); s >= 0) {
        if (first) {
            tree_.InsertBefore(s, info);
        } else {
            tree_.InsertAfter(s, info);
        }
        return;
    }
    // An absent parent gives -1, which becomes 0, the root.
    const int32_t p = std::max(FindNode(parent), 0);
    if (first) {
        tree_.InsertFirst(p, info);
    } else {
        tree_.InsertLast(p, info);
    }
}

void Layer::Remove(Pane* pane) {
    if (const int32_t n = FindNode(pane); n >= 0) tree_.Remove(n);
}

void Layer::Raise(Pane* pane) {
    if (const int32_t n = FindNode(pane); n >= 0) tree_.Raise(n);
}

uint8_t Layer::SetFlags(Pane* pane, uint8_t value, uint8_t mask) {
    const int32_t n = FindNode(pane);
    if (n < 0) return 0;
    uint8_t& flags = tree_[n].value.flags;
    // Only the bits in mask change: flags 127 with value 0 and mask 6 become 121, which turns off
    // mouse and key input and leaves the rest.
    flags = static_cast<uint8_t>((flags & ~mask) | (value & mask));
    return flags;
}

uint8_t Layer::GetFlags(const Pane* pane) const {
    const int32_t n = FindNode(pane);
    return n < 0 ? 0 : tree_[n].value.flags;
}

Pane* Layer::GetParentPane(const Pane* pane) const {
    const int32_t n = FindNode(pane);
    // A top-level pane has the root as its parent, so it gives null just as an absent pane does.
    return n < 0 ? nullptr : tree_[tree_[n].parent].value.pane;
}

void Layer::GetAbsolutePosition(Point* out, const Pane* pane) const {
    int32_t n = FindNode(pane);
    if (n < 0) {
        *out = Point{-1000, -1000};
        return;
    }
    Point sum;
    // The sum stops before node 0, which has no pane to ask for an origin.
    for (; n > 0; n = tree_[n].parent) {
        const Point& origin = tree_[n].value.pane->GetOrigin();
        sum.y += origin.y;
        sum.x += origin.x;
    }
    *out = sum;
}

void Layer::Draw() { DrawChildren(0, 0, 0); }

bool Layer::Covers(const Rect& area) const {
    // A single top-level pane has to cover the area. Two panes that cover it only together give
    // false, so false does not mean that something shows through.
    for (int32_t c = tree_[0].firstChild; c >= 0; c = tree_[c].next) {
        if (!IsDrawn(c)) continue;
        const Pane* pane = tree_[c].value.pane;
        // Drawn clipped to its rectangle, as DrawChildren draws it.
        Rect rect;
        pane->GetParentRect(&rect);
        if (Rect::Covers(rect, area) && pane->PaintsWhole(pane->GetOrigin().y, pane->GetOrigin().x, area)) return true;
    }
    return false;
}

void Layer::CollectPaintedWhole(const Pane* after, const Rect& clip, bool& collecting, std::vector<Rect>& out) const {
    CollectPaintedWhole(0, 0, 0, clip, after, collecting, out);
}

void Layer::CollectPaintedWhole(int32_t node, int32_t y, int32_t x, const Rect& clip, const Pane* after,
                                bool& collecting, std::vector<Rect>& out) const {
    // As DrawChildren walks: each pane clipped to its rectangle inside its parent's clip.
    for (int32_t c = tree_[node].firstChild; c >= 0; c = tree_[c].next) {
        if (!IsDrawn(c)) continue;
        const Pane* pane = tree_[c].value.pane;
        Rect rect;
        pane->GetParentRect(&rect);
        Rect::Offset(rect, x, y);
        Rect visible;
        const bool seen = Rect::Intersect(rect, clip, &visible);
        const int32_t top = y + pane->GetOrigin().y;
        const int32_t left = x + pane->GetOrigin().x;
        // This comes before the test for `after`, so `after` itself is not collected while its
        // children, walked below, are.
        if (collecting && seen && pane->PaintsWhole(top, left, visible)) out.push_back(visible);
        if (pane == after) collecting = true;
        // A pane with nothing visible leaves nothing of its children either, since they are
        // clipped to it.
        if (seen) CollectPaintedWhole(c, top, left, visible, after, collecting, out);
    }
}

bool Layer::IsDrawn(int32_t node) const {
    const auto& entry = tree_[node];
    // A removed node stays in the tree marked free until Compact, so free has to be tested before
    // the pane is touched.
    return !entry.free && (entry.value.flags & kShownInTree) && entry.value.pane->IsShown();
}

void Layer::DrawChildren(int32_t node, int32_t y, int32_t x) {
    for (int32_t c = tree_[node].firstChild; c >= 0; c = tree_[c].next) {
        if (!IsDrawn(c)) continue;
        Pane* pane = tree_[c].value.pane;
        Canvas* canvas = Canvas::GetCurrent();
        Rect old;
        if (canvas) {
            Rect clip;
            pane->GetParentRect(&clip);
            // The rectangle is relative to the parent, so it moves by the parent's position; the
            // pane's own origin is added only for what is drawn inside it.
            Rect::Offset(clip, x, y);
            canvas->IntersectClipRect(&clip, &old);
        }
        const int32_t top = y + pane->GetOrigin().y;
        const int32_t left = x + pane->GetOrigin().x;
        pane->Draw(top, left);
        DrawChildren(c, top, left);
        // The old clip returns only after the children, which keeps them inside this pane without
        // narrowing the next sibling.
        if (canvas) canvas->SetClipRect(&old, nullptr);
    }
}

bool Layer::WalkPlain(int32_t node, Event* event, uint8_t classFlag) {
    for (int32_t c = tree_[node].lastChild; c >= 0; c = tree_[c].previous) {
        // Skipping a node skips its subtree: a pane hears a class of events only if the panes
        // between it and the start of the walk accept that class too.
        if (tree_[c].free || !(tree_[c].value.flags & classFlag)) continue;
        Pane* pane = tree_[c].value.pane;
        // Hidden dialogs still hear server packets and the IME; only keys need a shown pane.
        if (event->IsKey() && !pane->IsShown()) continue;
        if (WalkPlain(c, event, classFlag)) return true;
        if (Deliver(event, pane)) return true;
    }
    return false;
}

bool Layer::WalkPositional(int32_t node, Event* event, uint8_t classFlag) {
    for (int32_t c = tree_[node].lastChild; c >= 0; c = tree_[c].previous) {
        if (tree_[c].free || !(tree_[c].value.flags & classFlag)) continue;
        Pane* pane = tree_[c].value.pane;
        if (!pane->IsShown()) continue;
        Rect area;
        pane->GetParentRect(&area);
        // A child that reaches outside its parent's rectangle cannot be hit there, which matches
        // how it is drawn.
        if (!Rect::Contains(event->y, event->x, area)) continue;
        // A copy, because a handler may move the pane. With y 120 and origin 100 the handler sees
        // 20; if it moves the pane to 130, adding the new origin would give the next pane 150
        // instead of 120.
        const Point origin = pane->GetOrigin();
        event->y -= origin.y;
        event->x -= origin.x;
        const bool handled = WalkPositional(c, event, classFlag) || Deliver(event, pane);
        event->y += origin.y;
        event->x += origin.x;
        if (handled) return true;
    }
    return false;
}

bool Layer::Dispatch(Event* event) { return WalkPlain(0, event, EventClassFlag(event)); }

bool Layer::DispatchModal(Event* event, Pane* modal, bool positional) {
    const int32_t n = FindNode(modal);
    const uint8_t classFlag = EventClassFlag(event);
    // The modal pane is absent from this layer, or there is none, so the whole layer is walked and
    // the result tells whether a pane took the event.
    if (n < 0) return positional ? WalkPositional(0, event, classFlag) : WalkPlain(0, event, classFlag);
    Point at{0, 0};
    // The walk below node n expects coordinates relative to the modal pane. Plain events keep the
    // offset 0.
    if (positional) GetAbsolutePosition(&at, modal);
    event->y -= at.y;
    event->x -= at.x;
    const bool childHandled = positional ? WalkPositional(n, event, classFlag) : WalkPlain(n, event, classFlag);
    // The walk visits only what lies below n, so the modal pane gets its turn here, without a test
    // of its flags, visibility or rectangle: a click beside it still reaches it.
    if (!childHandled) Deliver(event, modal);
    event->y += at.y;
    event->x += at.x;
    return true;
}

bool Layer::DispatchEvent(Event* event, Pane* modal) { return DispatchModal(event, modal, false); }
bool Layer::DispatchMouse(Event* event, Pane* modal) { return DispatchModal(event, modal, true); }
bool Layer::DispatchDrag(Event* event, Pane* modal) { return DispatchModal(event, modal, true); }
bool Layer::DispatchTarget(Event* event, Pane* modal) { return DispatchModal(event, modal, true); }

int32_t Layer::FindImeModeBelow(int32_t node) const {
    for (int32_t c = tree_[node].lastChild; c >= 0; c = tree_[c].previous) {
        if (tree_[c].free || !(tree_[c].value.flags & 4)) continue;
        const Pane* pane = tree_[c].value.pane;
        if (!pane->IsShown()) continue;
        int32_t mode = FindImeModeBelow(c);
        // A child's wish goes before its parent's; 0 means no wish and lets the search go on.
        if (mode == 0) mode = pane->GetImeMode();
        if (mode != 0) return mode;
    }
    return 0;
}

int32_t Layer::FindImeMode(Pane* modal) const {
    const int32_t n = FindNode(modal);
    if (n < 0) return FindImeModeBelow(0);
    const int32_t mode = FindImeModeBelow(n);
    // A node was found, so modal is not null here. Its own wish counts only when nothing below it
    // has one.
    return mode != 0 ? mode : modal->GetImeMode();
}
