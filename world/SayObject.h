// A speech balloon: what a character said, wrapped and drawn over its head in the world view.
// It follows its owner's label position and ends after a few seconds, when the owner says
// something new, when the owner's look is put anew, or when the owner leaves the map. A shop
// title (kind 3) stays until one of the last three. The player's own balloon keeps a fixed place
// above the view centre while the view scrolls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/Color.h"
#include "app/TimerReceiver.h"
#include "graphics/YPFObject.h"
#include "world/GameObject.h"

class IDGameObject;

class SayObject : public TimerReceiver, public GameObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr uint32_t kExpireTimer = 'SOkm';
    static constexpr uint32_t kExpireMs = 3000;
    // Kinds of line: plain, shout, without a frame, shop title.
    static constexpr uint32_t kShopTitle = 3;
    static constexpr uint32_t kKinds = 4;
    static constexpr int32_t kMaxLines = 5;
    static constexpr size_t kLineCapacity = 256;
    static constexpr int32_t kWrapWidth = 150;
    // The frame sprite: Basic, entry 20; object 1 frames shop titles.
    static constexpr uint32_t kFrameEntry = 20;

    // Takes its place at the owner's label position and follows it; the caller registers it.
    SayObject(IDGameObject* owner, uint32_t type, const char16_t* text);
    ~SayObject() override;

    // Wraps the text into at most five lines; a longer text ends its fifth line in "...".
    void SetText(const char16_t* text);

    // TimerReceiver: the line has been shown long enough.
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    // The nine pieces of the frame sprite around r; piece 6 hangs its tail below r.
    void DrawFrame(const Rect& r);

    // SubjectObserver: the owner moved, left, speaks again or has its look put anew.
    void OnNotify(SubjectObserver* subject, Message* message) override;
    // GameObject.
    void Dispose() override;
    void GetBounds(Rect& out) override { out = Rect{}; }
    bool IsOutside(const Rect&) override { return false; }
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return 0; }

    // The text colour of a kind and whether it is framed. Kinds come from the server: any above
    // 3 is taken as kind 0.
    static void GetTypeColor(uint32_t type, Color& out);
    static bool HasFrame(uint32_t type);
    // Shouts are left out of the chat panes when the player's profile says so; the balloon is
    // still made.
    static bool IsTypeHidden(uint32_t type);

    IDGameObject* GetOwner() const { return owner_; }
    uint32_t GetType() const { return type_; }
    int32_t GetLineCount() const { return lineCount_; }
    const char16_t* GetLine(int32_t index) const;
    int32_t GetTextWidth() const { return textWidth_; }
    bool IsOwn() const { return own_; }

private:
    static uint32_t TableKind(uint32_t type) { return type < kKinds ? type : 0; }
    // Detaches from the owner, kills the expiry, and leaves the map screen.
    void End();
    void Detach();
    void KillTimers();
    static bool IsUser(const IDGameObject* object);

    IDGameObject* owner_ = nullptr;
    uint32_t type_ = 0;
    char16_t lines_[kMaxLines][kLineCapacity] = {};
    int32_t lineCount_ = 0;
    int32_t textWidth_ = 0;
    YPFObject frame_;
    bool own_ = false;
};
