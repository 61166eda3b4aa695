// Every element that is drawn or takes input is a pane: a rectangle with its own coordinate
// system, a place in one of the pane manager's six layer trees, and the event classes it accepts.
// Positions are passed vertical coordinate first, like Point stores them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/Color.h"
#include "app/Geometry.h"
#include "app/LObject.h"
#include "app/TimerReceiver.h"

class Event;
struct YPFObject;

// The event classes a pane accepts (SetInputFlags, GetInputFlags).
namespace InputClass {
constexpr uint32_t Mouse = 1;
constexpr uint32_t Key = 2;  // keys and IME
constexpr uint32_t Drag = 4;
constexpr uint32_t Targeting = 8;
constexpr uint32_t Network = 16;
constexpr uint32_t System = 32;
constexpr uint32_t All = 63;
}  // namespace InputClass

class Pane : public TimerReceiver, public LObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayerCount = 6;

    Pane();
    // Leaves the pane manager first (which empties every slot naming this pane); the timer
    // receiver then cancels what is still pending.
    ~Pane() override;

    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

    // Hiding the pane that holds the focus clears the focus.
    virtual void Show(bool show);
    // The highest part number; -1 when the pane has no parts (then nothing hits it).
    virtual int32_t GetLastPart() const;
    // part 0 is the whole rect; any other part is the empty rectangle.
    virtual void GetPartRect(int32_t part, Rect* out) const;
    virtual bool PartContains(int32_t y, int32_t x, int32_t part) const;
    // Writes 0 for part -1, leaves the output alone otherwise.
    virtual void GetPartState(int32_t part, uint8_t* out) const;
    // Subclasses lay out their children here.
    virtual void SetRect(const Rect* rect);
    // Into the layer tree after the sibling, else as last child of the parent, else as the
    // topmost pane of the layer; a given rect positions the pane first. Accepts every class.
    virtual void Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer);
    // The same, but before the sibling, as first child or as the lowest pane of the layer.
    virtual void RegisterFirst(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer);
    // Takes the pane and its whole subtree out of the layer.
    virtual void Unregister();

    // Handlers return true when they consumed the event; it then goes to no further pane.
    virtual bool OnMouseEvent(Event* event);
    virtual bool OnKeyEvent(Event* event);
    virtual bool OnImeEvent(Event* event);
    virtual bool OnPacketEvent(Event* event);
    // Clears the drop target: a pane that does not answer leaves no drop target behind it.
    virtual bool OnDragEvent(Event* event);
    // Clears the pick target, likewise.
    virtual bool OnTargetEvent(Event* event);
    virtual bool OnSystemEvent(Event* event);
    // (top, left) is the screen position of the pane's own origin.
    virtual void Draw(int32_t top, int32_t left);
    // Drawn at (top, left) now, the pane would paint every pixel of area (screen coordinates)
    // opaque, whatever lay under it: the frame needs no clearing first.
    virtual bool PaintsWhole(int32_t /*top*/, int32_t /*left*/, const Rect& /*area*/) const { return false; }
    // A mouse move repeated at the same place changes this pane's picture only through frame
    // requests of its own; otherwise every repeated move that reaches it brings a frame.
    virtual bool AsksFramesForRepeatedMoves() const { return false; }

    // Unregisters and hands the pane to the deferred-delete bin: it lives until the next frame,
    // so a handler may close its own pane. The panes bound to this one close first.
    void Close();
    // Close, or, when there is no bin to empty it later, deleted at once: either way the caller
    // touches the pane no more.
    void CloseOrDelete();

    // The dependent (an alert this pane opened) hears OnOwnerGone when this pane closes or is
    // deleted.
    void BindDependent(Pane* dependent);
    // The pane this one is bound to closed or was deleted: closes this one.
    virtual void OnOwnerGone();
    // The flag weak references watch: true while the pane lives (see PaneRef).
    std::shared_ptr<const bool> Life() const;

    void GetRect(Rect* out) const { *out = rect_; }
    const Rect& GetRect() const { return rect_; }
    void GetParentRect(Rect* out) const;
    // Whether the mouse position lies inside the pane's rectangle in its parent's coordinates.
    bool IsMouseInParentRect() const;
    const Point& GetOrigin() const { return origin_; }
    // origin := the rect's top-left, rect := the same size at (0, 0) through SetRect.
    void SetPosition(const Rect* rectInParent);
    // Moves the pane by an offset in its parent (a window dragged by the mouse).
    void OffsetPosition(int32_t dx, int32_t dy);
    // The highest part containing (y, x), own coordinates; -1 when none.
    int32_t HitTest(int32_t y, int32_t x) const;

    bool IsShown() const { return shown_ != 0; }
    int32_t GetLayer() const { return layer_; }
    bool IsRegistered() const { return layer_ != -1; }
    // Exchanges the pane with its last sibling, so it is drawn above them.
    void Raise();

    // 0 no wish, 1 IME on, other values IME off.
    int32_t GetImeMode() const { return imeMode_; }
    void SetImeMode(int32_t mode);

    // The shown-in-tree bit of the pane's node: the pane and its subtree draw only while set.
    void SetLayerVisible(bool visible);
    bool IsLayerVisible() const;
    // Accepted classes := (old & ~mask) | (value & mask), in InputClass bits.
    void SetInputFlags(uint32_t mask, uint32_t value);
    uint32_t GetInputFlags() const;

    // The pane manager's slots; part -1 clears a slot. Getters answer -1 unless this pane holds it.
    void SetFocus(int32_t part);
    int32_t GetFocusPart() const;
    void SetHover(int32_t part);
    int32_t GetHoverPart() const;
    void SetDropTarget(int32_t part);
    int32_t GetDropTargetPart() const;
    void SetPickTarget(int32_t part);
    int32_t GetPickTargetPart() const;

    void ShowToolTip(int32_t part, const char16_t* text, Color color);
    void ShowToolTipEx(int32_t part, const char16_t* text, Color textColor, Color backColor);
    void HideToolTip();

    // A nine-piece frame around and inside a screen rectangle, into the current canvas: frames
    // 0 to 7 are the corners and edges, frame 8 (optional) the tiled centre.
    static void DrawFrame(const YPFObject* object, const Rect* rect);

private:
    friend class PaneMan;
    void RegisterAt(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer, bool first);
    void CloseDependents();

    int32_t layer_ = -1;
    Point origin_;
    Rect rect_;
    uint32_t shown_ = 1;
    int32_t imeMode_ = 0;
    mutable std::shared_ptr<bool> life_;
    std::vector<std::shared_ptr<const bool>> dependentLives_;
    std::vector<Pane*> dependents_;
};
