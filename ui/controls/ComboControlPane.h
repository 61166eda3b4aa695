// Three further controls for any dialog that chooses them. ComboControlPane is a drop-down
// choice: a text field edited in place (part 2) and a button (part 1) that opens a list of the
// choices above the control. HotKeyControlPane captures a key combination between two clicks.
// ItemInfoSlotControlPane shows a column of slot pictures, the first few filled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/YPFObject.h"
#include "ui/controls/ControlPane.h"

class ComboListPane;
class TextEditForControl;

class ComboControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kButtonPart = 1;
    static constexpr int32_t kTextPart = 2;
    static constexpr size_t kMaxText = 255;

    // Sprite frames 0 to 3: the drop button (normal, hover, pressed, disabled); 4: the list's
    // background.
    ComboControlPane(const YPFObject* image, const Rect* rect);
    ~ComboControlPane() override;

    void AddItem(const char16_t* text);
    void InsertItemFirst(const char16_t* text);
    void RemoveItem(const char16_t* text);
    void ClearItems() { items_.clear(); }
    int32_t GetItemCount() const { return static_cast<int32_t>(items_.size()); }
    // A negative index counts back from the end (-1 is the last); outside the items: empty.
    std::u16string GetItem(int32_t index) const;
    void SetText(const char16_t* text);
    const std::u16string& GetText() const { return text_; }

    void OpenList();
    // A given text becomes the current text.
    void CloseList(const char16_t* text);
    void StartEdit();
    void EndEdit(uint32_t accept);
    bool IsEditing() const { return editor_ != nullptr; }
    ComboListPane* GetList() const { return popup_; }
    TextEditForControl* GetEditor() const { return editor_; }
    const YPFObject& GetImage() const { return image_; }
    // Frame 4 tiled over the list's rect.
    void DrawListBackground(int32_t top, int32_t left, int32_t height, int32_t width) const;
    // The list tells its owner it is gone.
    void ForgetList() { popup_ = nullptr; }

    int32_t GetLastPart() const override;
    void GetPartRect(int32_t part, Rect* out) const override;
    bool OnMouseEvent(Event* event) override;
    bool OnKeyEvent(Event* event) override;
    bool OnImeEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;

private:
    YPFObject image_;
    Rect buttonSize_;
    std::vector<std::u16string> items_;
    std::u16string text_;
    TextEditForControl* editor_ = nullptr;
    ComboListPane* popup_ = nullptr;
};

// The open list of a combo: part i + 1 is item i, the first item at the bottom.
class ComboListPane : public Pane {
public:
    explicit ComboListPane(ComboControlPane* owner);
    ~ComboListPane() override;
    int32_t GetLastPart() const override;
    void GetPartRect(int32_t part, Rect* out) const override;
    bool OnMouseEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;
    void CloseFromOwner();

private:
    ComboControlPane* owner_;
    int32_t lineHeight_ = 0;
};

class HotKeyControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    explicit HotKeyControlPane(const Rect* rect);
    void SetHotKey(uint8_t key, uint8_t modifiers) {
        key_ = key;
        modifiers_ = modifiers;
    }
    void GetHotKey(uint8_t* key, uint8_t* modifiers) const {
        *key = key_;
        *modifiers = modifiers_;
    }
    int32_t GetLastPart() const override;
    bool OnMouseEvent(Event* event) override;
    bool OnKeyEvent(Event* event) override;
    void Draw(int32_t top, int32_t left) override;

private:
    uint8_t key_ = 0;
    uint8_t modifiers_ = 0;
};

class ItemInfoSlotControlPane : public ControlPane {
public:
    DECLARE_CLASS_RECORD()

    // Frame 0 an empty slot, frame 1 a filled one.
    ItemInfoSlotControlPane(const YPFObject* image, const Rect* rect);
    void SetCount(int32_t count) { count_ = count; }
    void SetFilled(int32_t filled) { filled_ = filled; }
    void Draw(int32_t top, int32_t left) override;

private:
    YPFObject image_;
    int32_t count_ = 0;
    int32_t filled_ = 0;
};
