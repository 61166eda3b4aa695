// The display device: the list of displays, the one chosen to draw on (the primary display, or
// the second one when the command line asks for it) and the device made on it, with the factory
// of the off-screen surfaces that every canvas draws into.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/DisplayLink.h"
#include "app/LObject.h"
#include "app/Singleton.h"

namespace platform {
class DisplayDevice;
}
class SurfaceFactory;

class DirectX : public Singleton<DirectX>, public LObject, public DisplayLink {
public:
    DECLARE_CLASS_RECORD()

    explicit DirectX(uint32_t displayIndex);
    ~DirectX() override;

    // Lists the displays and makes the device on the chosen one; throws DDError* when it cannot.
    void Init();
    // Null before Init. The device stays the DirectX object's.
    platform::DisplayDevice* GetDirectDraw() const { return directDraw_.get(); }
    // Drawing on the primary display: the index is 0 or lies beyond the listed displays.
    bool UsesPrimaryDisplay() const override;
    // The window procedure's calls on the screen, when it exists.
    void AcquireDisplay() override;
    void RestoreIfLost() override;
    void ReleaseDisplay() override;
    uint32_t GetDisplayIndex() const { return displayIndex_; }
    const std::vector<int>& GetDevices() const { return devices_; }

private:
    std::unique_ptr<platform::DisplayDevice> directDraw_;
    // Off-screen surfaces in the display's layout, installed for every canvas from Init on.
    std::unique_ptr<SurfaceFactory> surfaces_;
    SurfaceFactory* previousSurfaces_ = nullptr;
    std::vector<int> devices_;
    uint32_t displayIndex_;
};
