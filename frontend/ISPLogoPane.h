// The internet service provider's logo ("Zemko800.jpg" in the program folder), faded in over
// black, held, and faded out; then the server selection. Without the picture it goes straight
// on. It takes no input.
#pragma once

#include <cstdint>
#include <string>

#include "app/Singleton.h"
#include "ui/core/Pane.h"

class JPGImage;

class ISPLogoPane : public Singleton<ISPLogoPane>, public Pane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    static constexpr const char16_t* kFileName = u"Zemko800.jpg";
    static constexpr uint32_t kBrighten = 'ILbt';
    static constexpr uint32_t kShow = 'ILso';
    static constexpr uint32_t kDarken = 'ILdk';
    static constexpr uint32_t kStepMs = 12;
    static constexpr uint32_t kShowMs = 1500;
    static constexpr int32_t kOpaque = 31;

    ISPLogoPane();
    ~ISPLogoPane() override;

    void Draw(int32_t top, int32_t left) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;

    // Tests look for the picture in a folder of their own; empty: the program folder.
    static void SetPictureFolder(std::u16string folder);

    bool HasPicture() const { return picture_ != nullptr; }
    int32_t GetLevel() const { return level_; }

private:
    void Finish();

    JPGImage* picture_ = nullptr;
    int32_t level_ = 0;
};
