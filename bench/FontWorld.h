// The test world's fonts for benchmarks: the world generator is run into a temporary folder
// beside the benchmark, its Font archive opened, and an 800 x 600 canvas (of the benchmark's
// own kind when it watches the drawing) made current.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/DATFilePool.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImagePool.h"
#include "platform/Text.h"

namespace benchsupport {

template <typename TargetCanvas = Canvas>
class FontWorld {
public:
    explicit FontWorld(const char* name) {
        folder_ = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
        // Built by appending: GCC 12 at -O3 takes a concatenation with a literal first for an
        // overlapping copy.
        std::string command(1, '\'');
        command += (build / "tools" / "worldgen").string();
        command += "' '";
        command += folder_.string();
        command += '\'';
        generated_ = std::system(command.c_str()) == 0;
        pool_ = std::make_unique<DATFilePool>();
        if (generated_)
            pool_->Open(FontImageLib::kFontSlot, platform::FromUtf8((folder_ / "Font.dat").string()), true);
        images_ = std::make_unique<ImagePool>([] { return 20000u; });
        canvas_ = std::make_unique<TargetCanvas>(800, 600);
        canvas_->Create(0);
        Canvas::SetCurrent(canvas_.get());
        canvas_->SetColor(Color{255, 255, 255, 255});
        fonts_ = std::make_unique<FontImageLib>();
        fonts_->SetFace(0);
    }
    ~FontWorld() {
        fonts_.reset();
        Canvas::SetCurrent(nullptr);
        canvas_.reset();
        images_.reset();
        pool_.reset();
        std::filesystem::remove_all(folder_);
    }
    FontImageLib& Fonts() { return *fonts_; }
    TargetCanvas& Target() { return *canvas_; }
    bool Generated() const { return generated_; }
    // The generated world (its skins, strings and archives).
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    bool generated_ = false;
    std::unique_ptr<DATFilePool> pool_;
    std::unique_ptr<ImagePool> images_;
    std::unique_ptr<TargetCanvas> canvas_;
    std::unique_ptr<FontImageLib> fonts_;
};

}  // namespace benchsupport
