#include "graphics/DirectX.h"

#include "app/Error.h"
#include "graphics/Screen.h"
#include "graphics/Surface.h"
#include "platform/Display.h"

DEFINE_CLASS_RECORD(DirectX, LObject)

DirectX::DirectX(uint32_t displayIndex) : displayIndex_(displayIndex) {}

DirectX::~DirectX() {
    if (surfaces_ && &SurfaceFactory::Current() == surfaces_.get()) SurfaceFactory::Install(previousSurfaces_);
}

void DirectX::Init() {
    devices_ = platform::ListDisplays();
    // An index beyond the list falls back to the primary display.
    int display = -1;
    if (displayIndex_ != 0 && displayIndex_ < devices_.size()) display = devices_[displayIndex_];
    int32_t result = platform::DisplayResult::Ok;
    directDraw_ = platform::DisplayDevice::Create(display, &result);
    if (!directDraw_) throw new DDError(result);
    const platform::PixelMasks masks = directDraw_->GetPixelFormat();
    surfaces_ = std::make_unique<SurfaceFactory>();
    surfaces_->SetFormat(SurfaceFormat{masks.red, masks.green, masks.blue});
    previousSurfaces_ = SurfaceFactory::Install(surfaces_.get());
}

// Drawing on the primary display: the index is 0 or lies beyond the list (fewer than two
// displays for the second one).
bool DirectX::UsesPrimaryDisplay() const { return displayIndex_ == 0 || displayIndex_ >= devices_.size(); }

void DirectX::AcquireDisplay() {
    if (Screen* screen = Screen::Instance()) screen->AcquireDisplay();
}

void DirectX::RestoreIfLost() {
    if (Screen* screen = Screen::Instance()) screen->RestoreIfLost();
}

void DirectX::ReleaseDisplay() {
    if (Screen* screen = Screen::Instance()) screen->ReleaseDisplay();
}
