// The name label over the object under the mouse pointer: the object's name, centred 5 pixels
// above where its labels attach, in the character's name colour (white for other objects). It
// follows a living object that moves and goes when the object goes. There is one label at a
// time: the class keeps the current one.
#pragma once

#include <cstdint>

#include "app/Color.h"
#include "world/GameObject.h"
#include "world/IDGameObject.h"

class Image;

class InfoStringObject : public GameObject {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kRaise = 5;

    // Makes the label of the target and keeps it as the current one (a label shown before is
    // removed first); the caller registers it with the map screen.
    static InfoStringObject* ShowFor(IDGameObject* target);
    // Removes the current label through the map screen, if there is one.
    static void HideCurrent();
    static InfoStringObject* GetCurrent() { return current_; }

    explicit InfoStringObject(IDGameObject* target);
    ~InfoStringObject() override;

    void OnNotify(SubjectObserver* subject, Message* message) override;

    virtual Image* GetCurrentImage() { return nullptr; }
    // GameObject.
    void Dispose() override;
    void GetBounds(Rect& out) override { out = Rect{}; }
    bool IsOutside(const Rect&) override { return false; }
    void Draw(int32_t offsetTop, int32_t offsetLeft) override;
    void DrawShadow(int32_t, int32_t) override {}
    void UpdateAnimation() override {}
    int16_t GetHeight() override { return 0; }

    IDGameObject* GetTarget() const { return target_; }
    const char16_t* GetText() const { return text_; }
    const Color& GetColor() const { return color_; }

private:
    void Follow();
    void LetGo();

    static inline InfoStringObject* current_ = nullptr;

    IDGameObject* target_;
    char16_t text_[IDGameObject::kMaxName + 1] = {};
    Color color_{255, 255, 255, 255};
};
