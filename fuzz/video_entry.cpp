// The video reader over arbitrary bytes: open, decode the first pictures (three at most), go back to
// the start and decode again. Sound goes into a sink that drops it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Sound.h"
#include "platform/Video.h"

namespace {

class Drop final : public platform::AudioSink {
public:
    void Push(const int16_t* frames, size_t count) override {
        // Touch what arrives so a short buffer shows up under the sanitizer.
        for (size_t i = 0; i < count * 2; ++i) sum_ += frames[i];
    }
    void Clear() override {}

private:
    int64_t sum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // The reader keeps pointing into the data, as into the mapped archive.
    std::vector<uint8_t> bytes(data, data + size);
    Drop sound;
    std::unique_ptr<platform::VideoStream> video = platform::OpenVideo(bytes.data(), bytes.size(), &sound);
    if (!video) return 0;
    std::vector<uint8_t> rgb(static_cast<size_t>(video->Width()) * static_cast<size_t>(video->Height()) * 3);
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 3 && video->NextFrame(rgb.data()); ++k) {
        }
        if (!video->Rewind()) break;
    }
    return 0;
}
