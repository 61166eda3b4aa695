// Start-up of SDL's video layer, shared by the main window, the splash and the message boxes.
// Internal to platform/.
#pragma once

namespace platform {

// Starts (or counts another user of) SDL's video layer; false when no video driver starts, or
// when only a driver that shows nothing does and SDL_VIDEODRIVER did not ask for it.
bool AcquireVideo();
void ReleaseVideo();
// True when the video driver in use (or the one SDL_VIDEODRIVER names) shows nothing:
// SDL's dummy and offscreen drivers.
bool IsHeadlessVideo();
// True on the process's main thread.
bool IsMainThread();

}  // namespace platform
