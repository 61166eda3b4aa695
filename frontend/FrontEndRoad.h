// Small pieces the full-screen front-end panes share: their place on the screen, the language
// that decides the road, and one frame of a playing video.
#pragma once

#include <cstdint>

class Pane;
class VideoPlayer;

// The language index of the run; 1 (English) when the language service is absent.
int FrontEndLanguage();
// Registers the pane over the whole screen in the layer, without parent or sibling.
void RegisterFullScreen(Pane& pane, int32_t layer);
// Advances the video and draws its picture at (top, left) in draw mode 0 while it plays; false
// once it has ended (nothing is drawn then).
bool DrawVideoFrame(VideoPlayer& video, int32_t top, int32_t left);
