// The video reader over arbitrary bytes: open, decode the first pictures (two at most), go back to
// the start and decode the first again. Sound goes into a sink that drops it. Opening already
// decodes the first picture, so two reach past the kept one into the decoder; more pictures only
// repeat that path at the cost of the rate.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/Sound.h"
#include "platform/Video.h"

namespace {

class Drop final : public platform::AudioSink {
public:
    void Push(const int16_t* frames, size_t count) override {
        // Touch both ends of what arrives so a short buffer shows up under the sanitizer;
        // summing every sample cost more than the decoding.
        if (count > 0) sum_ += frames[0] + frames[count * 2 - 1];
    }
    void Clear() override {}

private:
    int64_t sum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Starting decoder threads for each input would cost more than the decoding.
    // Pictures as large as the client allows would spend each run zeroing megabytes of
    // buffers; small ones reach the same parsing and decoding paths. The picture decoder's own
    // buffers grow with the area (ten bytes a pixel): at 64 a side they stay out of the
    // sanitizer's costly large allocations, which 256 a side reached.
    // The library's messages about each damaged input (several a run) would cost a write each
    // and bury libFuzzer's own output.
    static const bool setUp = (platform::SetVideoDecoderThreads(1), platform::SetVideoSideLimit(64),
                               av_log_set_level(AV_LOG_QUIET), true);
    (void)setUp;
    // Only the first bytes are read: the headers and the first pictures lie there, and stream
    // probing over longer inputs costs time per run without reaching other code.
    constexpr size_t kMaxInput = 8192;
    if (size > kMaxInput) size = kMaxInput;
    // The reader keeps pointing into the data, as into the mapped archive.
    std::vector<uint8_t> bytes(data, data + size);
    Drop sound;
    std::unique_ptr<platform::VideoStream> video = platform::OpenVideo(bytes.data(), bytes.size(), &sound);
    if (!video) return 0;
    std::vector<uint8_t> rgb(static_cast<size_t>(video->Width()) * static_cast<size_t>(video->Height()) * 3);
    for (int k = 0; k < 2 && video->NextFrame(rgb.data()); ++k) {
    }
    if (video->Rewind()) video->NextFrame(rgb.data());
    return 0;
}
