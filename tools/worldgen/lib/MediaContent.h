// The media of the generated world: sound effects, music, the front end's videos and the
// internet service provider's logo.
#pragma once

#include <filesystem>

#include "tools/worldgen/lib/MediaWriters.h"

namespace worldgen {

class ArchiveWriter;

// Adds the media of the archive in `slot` (Sound, Sound1, Music, Video) to its writer; other
// slots get nothing here.
void AddMediaContent(int slot, ArchiveWriter& archive);

// Video.dat entries 0 to 6, the front end's: 15 frames at 15 a second, with sound.
constexpr int kFrontEndVideos = 7;
VideoSpec FrontEndVideo(int entry);
// Video.dat entry 7: the screen-sized clip between two maps, one second long.
constexpr int kTransitionVideo = 7;
VideoSpec TransitionVideo();

// The media files that lie loose in the program folder.
void WriteMediaFiles(const std::filesystem::path& out);

}  // namespace worldgen
