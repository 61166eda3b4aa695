// Run by hand in a client folder: the client's start-up with the media of the test world in
// place of the panes. Loops music 1, shows the ISP logo (screen-sized) beneath and plays the
// logo videos (5, 6) and the intro (0, 1) one after another, centred, with their sound.
#include <cstdio>
#include <memory>

#include "client/ClientMain.h"
#include "app/StartupTrace.h"
#include "client/VexalApp.h"
#include "graphics/Canvas.h"
#include "graphics/JPGImage.h"
#include "graphics/SoundManager.h"
#include "graphics/VideoPlayer.h"
#include "tests/drivers/DrawingPane.h"

namespace {

constexpr int kVideos[] = {5, 6, 0, 1};

void PrintStep(const char* step) {
    std::printf("%s\n", step);
    std::fflush(stdout);
}

class MediaApp : public VexalApp {
public:
    using VexalApp::VexalApp;

    void Init(WindowSize size) override {
        VexalApp::Init(size);
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayMusic(1);
        logo_.reset(JPGImage::LoadFile(u"Zemko800.jpg"));
        drawing_ = std::make_unique<DrawingPane>([this](Canvas& canvas) {
            if (!video_ || !video_->Update()) {
                video_.reset(VideoPlayer::Open(kVideos[next_], 0, 0));
                std::printf("Video %d: %d x %d\n", kVideos[next_], video_->GetWidth(), video_->GetHeight());
                std::fflush(stdout);
                next_ = (next_ + 1) % 4;
                video_->Update();
            }
            canvas.SetDrawMode(0);
            if (logo_) canvas.DrawImage(logo_.get(), 0, 0);
            canvas.DrawImage(video_.get(), 300 - video_->GetHeight() / 2, 400 - video_->GetWidth() / 2);
        });
    }
    void Shutdown() override {
        drawing_.reset();
        video_.reset();
        logo_.reset();
        VexalApp::Shutdown();
    }

private:
    std::unique_ptr<DrawingPane> drawing_;
    std::unique_ptr<JPGImage> logo_;
    std::unique_ptr<VideoPlayer> video_;
    int next_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    StartupTrace::SetListener(PrintStep);
    return ClientMain<MediaApp>(argc, argv);
}
