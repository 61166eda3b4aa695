// One member of the group panel: the member's name over a bar that fills with the value the
// server sends for the member (0 to 100). The button follows the member's character on the map:
// enabled while it is there, disabled once it leaves, and enabled again when a later refresh
// finds it.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/YPFObject.h"
#include "ui/controls/ButtonControlPane.h"

class IDGameObject;

// One member of the group, in the order the server named them.
struct GroupMember {
    static constexpr size_t kMaxName = 255;

    uint8_t value = 0;
    uint32_t id = 0;
    std::u16string name;
};

class HitbarButton : public ButtonControlPane {
public:
    DECLARE_CLASS_RECORD()

    // Looks the member's character up on the map.
    static constexpr uint32_t kLookUpTimer = 'GMso';
    // Basic.dat entry 8, object 1: eight frames, four looks for an empty bar and four for a
    // filled one.
    static constexpr uint32_t kBarEntry = 8;
    static constexpr uint16_t kBarObject = 1;

    explicit HitbarButton(const Rect* rect);
    ~HitbarButton() override;

    // The member's id, value and name (at most 255 characters); the character is looked up at
    // once.
    void SetMember(const GroupMember& member);
    uint32_t GetMemberId() const { return id_; }
    uint8_t GetMemberValue() const { return value_; }
    const std::u16string& GetMemberName() const { return name_; }
    // The member's character while the button follows it; null otherwise.
    IDGameObject* GetObserved() const;

    // The bar's frame for the value and the look; the bar's left edge for a button whose left
    // edge is at left (the bar slides in from the left as the value grows).
    int32_t BarFrame() const;
    int32_t BarLeft(int32_t left) const;

    void Draw(int32_t top, int32_t left) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    void OnNotify(SubjectObserver* subject, Message* message) override;
    // The panel reads the group's messages; the button takes none.
    bool OnPacketEvent(Event* event) override;

private:
    void StopObserving();

    YPFObject bar_;
    uint8_t value_ = 0;
    uint32_t id_ = 0;
    std::u16string name_;
    // The id of the character followed (0 none): the map owns the object, so it is looked up
    // again rather than kept.
    uint32_t observedId_ = 0;
};
