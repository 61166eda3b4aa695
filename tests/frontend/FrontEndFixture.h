// The world of the front-end pane tests: the generated test world beside the test program (its
// Basic, Font and Video archives and its default skin), the pane manager and the videos on one
// test clock, a screen-sized canvas, and a hook that records each step the front end opens
// instead of making it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "app/Event.h"
#include "app/LanguageMan.h"
#include "frontend/FrontEndRoad.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "tests/support/ServiceRig.h"
#include "tests/support/TempDir.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"

namespace frontendtest {

// Key codes of the key events the tests send.
constexpr uint8_t kReturn = 13;
constexpr uint8_t kEscape = 27;

class FrontEndFixture : public ::testing::Test {
protected:
    FrontEndFixture();
    ~FrontEndFixture() override;

    // The language service of the run (0 Korean, 1 English, 2 Japanese, 3 Chinese).
    void UseLanguage(int language);
    // Advances the clock by ms and runs the timers.
    void Advance(uint32_t ms);
    // One frame: every layer drawn into the canvas, then the bin emptied.
    void Frame();
    // Frames 67 ms apart (one picture of the videos) until a step was opened or the limit.
    bool FramesUntilStep(int limit = 200);
    bool Key(uint8_t kind, uint8_t key);
    bool Mouse(uint8_t kind, int32_t y, int32_t x);
    uint16_t Pixel(int32_t y, int32_t x) const;

    static std::string ProgramFolder();

    testsupport::IsolatedXdg xdg;
    testsupport::ServiceRig services{testsupport::service::kBin | testsupport::service::kChanges |
                                     testsupport::service::kPanes | testsupport::service::kArchives};
    Application& app = services.App();
    BlackHole& bin = services.Bin();
    ChangeMan& changes = services.Changes();
    PaneMan& panes = services.Panes();
    DATFilePool& archives = services.Archives();
    ImagePool pool{[] { return now; }};
    ImageLib images;
    std::unique_ptr<FontImageLib> fonts;
    std::unique_ptr<LanguageMan> strings;
    std::unique_ptr<SkinMan> skins;
    std::unique_ptr<Canvas> canvas;
    Canvas* previousCanvas = nullptr;
    std::vector<FrontStepArgs> steps;

    static inline uint32_t now = 1000;
};

}  // namespace frontendtest
