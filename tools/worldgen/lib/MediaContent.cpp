/*
 * Fills the sound, music and video archives with generated media, chosen by archive slot, and
 * writes the loose logo file. Tones become WAV effects or, joined into tunes, MP3 music; video
 * specs become AVI clips. Entry names carry zero-padded numbers, and gaps in the numbering are
 * filled with empty entries.
 */
#include "tools/worldgen/lib/MediaContent.h"

#include <cstdio>
#include <string>

#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/JpegWriter.h"
#include "tools/worldgen/lib/MediaWriters.h"

namespace worldgen {

namespace {

constexpr int kSoundSlot = 6;
constexpr int kSound1Slot = 7;
constexpr int kMusicSlot = 8;
constexpr int kVideoSlot = 9;
// Both the number of entries before the manufacture sounds and the number of the first of them.
constexpr int kManufactureSounds = 199;

// Zero-padded names keep entry numbers equal to the names' numbers.
std::string Numbered(int n, int digits, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "%0*d.%s", digits, n, extension);
    return name;
}

// Each effect is 60 Hz above the one before: ten from 300 Hz end at 840. The rate given to the WAV
// header must match the one Tone samples at, or pitch and length change.
void AddEffects(ArchiveWriter& archive, int count, int firstHertz) {
    for (int i = 0; i < count; ++i)
        archive.Add(Numbered(i, 3, "wav"), BuildWav(Tone(firstHertz + 60 * i, 150, 1), 1, 22050));
}

// A short tune that loops: one note per quarter second.
std::vector<int16_t> Tune(const std::vector<int>& notes) {
    // Two channels, because the MP3 encoder expects interleaved stereo. Each note fades at both
    // ends, so the joins and the loop point are silent.
    std::vector<int16_t> out;
    for (int hertz : notes) {
        const std::vector<int16_t> note = Tone(hertz, 250, 2, 5000);
        out.insert(out.end(), note.begin(), note.end());
    }
    return out;
}

}  // namespace

VideoSpec FrontEndVideo(int entry) {
    VideoSpec spec;
    // The login dialog shows 3 and 4 in small controls; the others fill the screen.
    const bool small = entry == 3 || entry == 4;
    spec.width = small ? 240 : 800;
    spec.height = small ? 180 : 600;
    spec.frames = 15;
    spec.fps = 15;
    // The look sets both the landscape's colours and the pitch of the sound, so the clips can be
    // told apart.
    spec.look = entry;
    return spec;
}

VideoSpec TransitionVideo() {
    VideoSpec spec;
    spec.width = 800;
    spec.height = 600;
    spec.frames = 15;
    spec.fps = 15;
    spec.look = kTransitionVideo;
    return spec;
}

void AddMediaContent(int slot, ArchiveWriter& archive) {
    switch (slot) {
        case kSoundSlot:
            AddEffects(archive, 10, 300);
            // The manufacture window's sounds, one per kind; empty fillers keep their numbers.
            for (int i = 10; i < kManufactureSounds; ++i) archive.Add(Numbered(i, 3, "wav"), {});
            // Entries 199 to 202, at 500, 580, 660 and 740 Hz.
            for (int i = 0; i < 4; ++i)
                archive.Add(Numbered(kManufactureSounds + i, 3, "wav"), BuildWav(Tone(500 + 80 * i, 150, 1), 1, 22050));
            break;
        case kSound1Slot:
            AddEffects(archive, 4, 900);
            break;
        case kMusicSlot:
            // Music 0 is silence and never opened.
            archive.Add(Numbered(0, 2, "mp3"), {});
            archive.Add(Numbered(1, 2, "mp3"), EncodeMp3(Tune({262, 330, 392, 523, 392, 330, 262, 196})));
            archive.Add(Numbered(2, 2, "mp3"), EncodeMp3(Tune({440, 494, 523, 587, 659, 587, 523, 494})));
            break;
        case kVideoSlot:
            for (int entry = 0; entry < kFrontEndVideos; ++entry)
                archive.Add(Numbered(entry, 2, "avi"), EncodeAvi(FrontEndVideo(entry)));
            // The transition's number equals the count of front-end videos, so it follows them
            // without a gap.
            archive.Add(Numbered(kTransitionVideo, 2, "avi"), EncodeAvi(TransitionVideo()));
            break;
        default:
            break;
    }
}

void WriteMediaFiles(const std::filesystem::path& out) { WriteFileBytes(out / "Zemko800.jpg", BuildIspLogo()); }

}  // namespace worldgen
