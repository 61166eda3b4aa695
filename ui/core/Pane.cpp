/*
 * Gives panes their default behaviour and connects them to the pane manager. A pane keeps only its
 * own geometry, layer number, IME wish and list of dependents; tree position, visibility, input
 * classes and the focus, hover, drop and pick slots live in PaneMan, so those calls are forwarded
 * and do nothing, or answer with a neutral value, when no manager exists. A pane's life runs from
 * Register through SetPosition and SetRect to Close, which takes its dependents along and leaves
 * the deletion to the BlackHole.
 */
#include "ui/core/Pane.h"

#include <algorithm>
#include <cstddef>

#include "app/BlackHole.h"
#include "app/EventMan.h"
#include "graphics/Canvas.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/YPFObject.h"
#include "ui/core/PaneMan.h"

DEFINE_CLASS_RECORD(Pane, LObject)

Pane::Pane() = default;

Pane::~Pane() {
    // The flag falls before the dependents are told, so whatever their handlers run already sees
    // this pane as gone.
    if (life_) *life_ = false;
    CloseDependents();
    // After shutdown deleted the pane manager (or in a test without one) there is nothing to
    // leave: the trees went with it.
    if (layer_ != -1) {
        // PaneMan finds the tree by layer_, so the number may be reset only after this call.
        if (PaneMan* panes = PaneMan::Instance()) panes->Unregister(this);
        layer_ = -1;
    }
}

void Pane::OnTimer(uint32_t, uint32_t, uint32_t) {}

void Pane::Show(bool show) {
    shown_ = show ? 1 : 0;
    if (!show) {
        PaneMan* panes = PaneMan::Instance();
        // Only the focus is given up; hover, drop and pick slots stay with a hidden pane.
        if (panes && panes->GetFocusPane() == this) panes->SetFocus(nullptr, -1);
    }
}

int32_t Pane::GetLastPart() const { return -1; }

void Pane::GetPartRect(int32_t part, Rect* out) const { *out = part == 0 ? rect_ : Rect{}; }

bool Pane::PartContains(int32_t y, int32_t x, int32_t part) const {
    Rect r;
    GetPartRect(part, &r);
    return Rect::Contains(y, x, r);
}

void Pane::GetPartState(int32_t part, uint8_t* out) const {
    if (part == -1) *out = 0;
}

void Pane::SetRect(const Rect* rect) { rect_ = *rect; }

void Pane::Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    RegisterAt(rectInParent, sibling, parent, layer, false);
}

void Pane::RegisterFirst(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    RegisterAt(rectInParent, sibling, parent, layer, true);
}

// A layer outside 0 to 5 leaves the pane unregistered without any report. layer_ is not set here:
// PaneMan writes it once the pane is in the tree.
void Pane::RegisterAt(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer, bool first) {
    PaneMan* panes = PaneMan::Instance();
    if (!panes || layer < 0 || layer >= kLayerCount) return;
    if (first) {
        panes->RegisterFirst(this, rectInParent, sibling, parent, layer);
    } else {
        panes->Register(this, rectInParent, sibling, parent, layer);
    }
}

void Pane::Unregister() {
    if (layer_ == -1) return;
    if (PaneMan* panes = PaneMan::Instance()) panes->Unregister(this);
    layer_ = -1;
}

bool Pane::OnMouseEvent(Event*) { return false; }
bool Pane::OnKeyEvent(Event*) { return false; }
bool Pane::OnImeEvent(Event*) { return false; }
bool Pane::OnPacketEvent(Event*) { return false; }

bool Pane::OnDragEvent(Event*) {
    // PaneMan sends the final drop to whichever pane holds this slot, so an override that accepts
    // a drag has to name itself with SetDropTarget.
    if (PaneMan* panes = PaneMan::Instance()) panes->SetDropTarget(nullptr, -1);
    return false;
}

bool Pane::OnTargetEvent(Event*) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetPickTarget(nullptr, -1);
    return false;
}

bool Pane::OnSystemEvent(Event*) { return false; }

void Pane::Draw(int32_t, int32_t) {}

void Pane::Close() {
    // Dependents go first, while this pane is still registered.
    CloseDependents();
    Unregister();
    if (BlackHole* bin = BlackHole::Instance()) bin->Put(this);
}

void Pane::CloseOrDelete() {
    if (BlackHole::Instance())
        Close();
    else
        delete this;
}

void Pane::BindDependent(Pane* dependent) {
    // A pane bound to itself would have Close run a second time from within its own Close.
    if (!dependent || dependent == this) return;
    // Entries of dependents gone meanwhile are dropped as new ones come.
    for (size_t i = dependents_.size(); i-- > 0;) {
        // Walking backwards keeps erasing harmless to the walk: removing entry 1 of 3 moves entry
        // 2 down to 1, and that one was already checked. Both lists lose the same index, since
        // they are matched by position.
        if (!*dependentLives_[i]) {
            dependents_.erase(dependents_.begin() + static_cast<std::ptrdiff_t>(i));
            dependentLives_.erase(dependentLives_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    dependents_.push_back(dependent);
    dependentLives_.push_back(dependent->Life());
}

std::shared_ptr<const bool> Pane::Life() const {
    // Made on first request, so a pane nobody watches allocates nothing. The flag is shared and
    // outlives the pane, which lets a holder read it after the deletion.
    if (!life_) life_ = std::make_shared<bool>(true);
    return life_;
}

void Pane::CloseDependents() {
    std::vector<Pane*> dependents;
    std::vector<std::shared_ptr<const bool>> lives;
    // The lists are emptied before any handler runs: a handler that binds to or closes this pane
    // cannot disturb the loop, and the destructor finds nothing left to tell after a Close. Each
    // flag is read just before its call, because an earlier handler may have deleted a later
    // dependent.
    dependents.swap(dependents_);
    lives.swap(dependentLives_);
    for (size_t i = 0; i < dependents.size(); ++i)
        if (*lives[i]) dependents[i]->OnOwnerGone();
}

void Pane::OnOwnerGone() { Close(); }

void Pane::GetParentRect(Rect* out) const {
    *out = rect_;
    // Offset takes the horizontal distance first, unlike Contains and Point, which start with the
    // vertical one.
    Rect::Offset(*out, origin_.x, origin_.y);
}

bool Pane::IsMouseInParentRect() const {
    const EventMan* events = EventMan::Instance();
    if (!events) return false;
    const Point mouse = events->GetMousePosition();
    Rect r;
    GetParentRect(&r);
    return Rect::Contains(mouse.y, mouse.x, r);
}

void Pane::SetPosition(const Rect* rectInParent) {
    // The origin is set before SetRect, so an override that lays out children there already sees
    // the new place. A rect with top 100, left 50, bottom 120, right 130 gives origin (100, 50)
    // and an own rect of 0, 0, 20, 80.
    origin_ = Point{rectInParent->top, rectInParent->left};
    Rect r = *rectInParent;
    Rect::Offset(r, -origin_.x, -origin_.y);
    SetRect(&r);
}

int32_t Pane::HitTest(int32_t y, int32_t x) const {
    // Searched from the highest part down, so where parts overlap the higher number wins: a point
    // in parts 1 and 2 yields 2. Part 0, the whole rect by default, is the last resort, and a last
    // part of -1 skips the loop.
    for (int32_t part = GetLastPart(); part >= 0; --part)
        if (PartContains(y, x, part)) return part;
    return -1;
}

void Pane::Raise() {
    if (layer_ == -1) return;
    if (PaneMan* panes = PaneMan::Instance()) panes->Raise(this);
}

void Pane::SetImeMode(int32_t mode) {
    if (mode == imeMode_) return;
    imeMode_ = mode;
    // The wish alone does not switch the IME: PaneMan searches the layers from the top down and
    // takes the first wish that is not 0.
    if (PaneMan* panes = PaneMan::Instance()) panes->UpdateImeMode();
}

void Pane::SetLayerVisible(bool visible) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetLayerVisible(this, visible);
}

bool Pane::IsLayerVisible() const {
    PaneMan* panes = PaneMan::Instance();
    return panes && panes->IsLayerVisible(this);
}

void Pane::SetInputFlags(uint32_t mask, uint32_t value) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetInputFlags(this, mask, value);
}

uint32_t Pane::GetInputFlags() const {
    PaneMan* panes = PaneMan::Instance();
    return panes ? panes->GetInputFlags(this) : 0;
}

namespace {

// The part this pane holds in a pane-manager slot, -1 when another pane (or none) holds it.
int32_t PartIfHeld(const Pane* holder, int32_t part, const Pane* self) { return holder == self ? part : -1; }

}  // namespace

void Pane::SetFocus(int32_t part) {
    // Part -1 passes no pane at all, so the slot is cleared even if another pane holds it. The
    // hover, drop and pick setters below work the same way.
    if (PaneMan* panes = PaneMan::Instance()) panes->SetFocus(part == -1 ? nullptr : this, part);
}

int32_t Pane::GetFocusPart() const {
    PaneMan* panes = PaneMan::Instance();
    return panes ? PartIfHeld(panes->GetFocusPane(), panes->GetFocusPart(), this) : -1;
}

void Pane::SetHover(int32_t part) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetHover(part == -1 ? nullptr : this, part);
}

int32_t Pane::GetHoverPart() const {
    PaneMan* panes = PaneMan::Instance();
    return panes ? PartIfHeld(panes->GetHoverPane(), panes->GetHoverPart(), this) : -1;
}

void Pane::SetDropTarget(int32_t part) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetDropTarget(part == -1 ? nullptr : this, part);
}

int32_t Pane::GetDropTargetPart() const {
    PaneMan* panes = PaneMan::Instance();
    return panes ? PartIfHeld(panes->GetDropTargetPane(), panes->GetDropTargetPart(), this) : -1;
}

void Pane::SetPickTarget(int32_t part) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetPickTarget(part == -1 ? nullptr : this, part);
}

int32_t Pane::GetPickTargetPart() const {
    PaneMan* panes = PaneMan::Instance();
    return panes ? PartIfHeld(panes->GetPickTargetPane(), panes->GetPickTargetPart(), this) : -1;
}

void Pane::ShowToolTip(int32_t part, const char16_t* text, Color color) {
    if (PaneMan* panes = PaneMan::Instance()) panes->ShowToolTip(this, part, text, color);
}

void Pane::ShowToolTipEx(int32_t part, const char16_t* text, Color textColor, Color backColor) {
    if (PaneMan* panes = PaneMan::Instance()) panes->ShowToolTipEx(this, part, text, textColor, backColor);
}

void Pane::HideToolTip() {
    if (PaneMan* panes = PaneMan::Instance()) panes->HideToolTip();
}

void Pane::DrawFrame(const YPFObject* object, const Rect* rect) {
    Canvas* canvas = Canvas::GetCurrent();
    ImageLib* images = ImageLib::Instance();
    if (!canvas || !images) return;
    canvas->SetDrawMode(0);

    // Sprites come from the archives: a missing piece counts as 0 x 0 and is not drawn.
    Image* piece[9];
    int32_t h[9];
    int32_t w[9];
    for (int i = 0; i < 9; ++i) {
        YPFDrawInfo info;
        info.direct = 1;
        info.frame = static_cast<uint16_t>(i);
        piece[i] = images->GetDrawInfoImage(*object, info);
        h[i] = piece[i] ? piece[i]->GetHeight() : 0;
        w[i] = piece[i] ? piece[i]->GetWidth() : 0;
    }
    // Each margin is the largest of the three pieces on that side, so the inner rect clears them
    // all. With top pieces 10, 8 and 10 high, the margin is 10.
    const int32_t top = std::max({h[0], h[1], h[2]});
    const int32_t left = std::max({w[0], w[3], w[5]});
    const int32_t bottom = std::max({h[5], h[6], h[7]});
    const int32_t right = std::max({w[2], w[4], w[7]});
    const Rect inner{rect->top + top, rect->left + left, rect->bottom - bottom, rect->right - right};

    auto tile = [&](int i, Rect area) {
        if (piece[i]) canvas->TileImage(piece[i], &area);
    };
    auto draw = [&](int i, int32_t y, int32_t x) {
        if (piece[i]) canvas->DrawImage(piece[i], y, x);
    };
    // The centre is laid first and reaches to the edge pieces' own thickness, not to the margins.
    // With a top edge 8 high and a margin of 10 it starts 8 below the rect's top, and the corners
    // and edges then go over it.
    tile(8, Rect{rect->top + h[1], rect->left + w[3], rect->bottom - h[6], rect->right - w[4]});
    // Corners and edges are placed outwards from the inner rect, so pieces of unequal size still
    // meet there; a smaller one leaves its gap on the outer side.
    draw(0, inner.top - h[0], inner.left - w[0]);
    draw(2, inner.top - h[2], inner.right);
    draw(5, inner.bottom, inner.left - w[5]);
    draw(7, inner.bottom, inner.right);
    tile(1, Rect{inner.top - h[1], inner.left, inner.top, inner.right});
    tile(3, Rect{inner.top, inner.left - w[3], inner.bottom, inner.left});
    tile(6, Rect{inner.bottom, inner.left, inner.bottom + h[6], inner.right});
    tile(4, Rect{inner.top, inner.right, inner.bottom, inner.right + w[4]});
}

void Pane::OffsetPosition(int32_t dx, int32_t dy) {
    Rect r;
    GetParentRect(&r);
    Rect::Offset(r, dx, dy);
    // Going through SetPosition runs SetRect too, so overrides lay out again although the size is
    // unchanged. From origin (100, 50), dx 5 and dy -10 lead to (90, 55).
    SetPosition(&r);
}
