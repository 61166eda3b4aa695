// The road of the front end from start-up to the main menu, step by step: each full-screen pane
// and dialog closes itself and opens the next step through OpenFrontStep. Tests put a hook in
// front of it to see which step follows (and with what) without making it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class Pane;
class VideoPlayer;

enum class FrontStep { Intro, IspLogo, SelectServer, Terms, MainMenu };

struct FrontStepArgs {
    FrontStep step = FrontStep::Intro;
    // Intro: the video (0 or 1).
    int32_t video = 0;
    // Intro and Terms: the terms text (copied by the step it opens).
    std::u16string text;
    // MainMenu: its two arguments.
    int32_t direct = 0;
    int32_t newAccount = 0;
};

// Makes the step; with a hook that answers true, the hook alone sees it.
void OpenFrontStep(const FrontStepArgs& args);
using FrontStepHook = std::function<bool(const FrontStepArgs&)>;
void SetFrontStepHook(FrontStepHook hook);

// The languages whose road differs: 2 shows the provider's logo, 3 starts with the connect pane
// and shows the terms before the menu.
constexpr int kJapaneseLanguage = 2;
constexpr int kChineseLanguage = 3;
// The language index of the run; 1 (English) when the language service is absent.
int FrontEndLanguage();
// Registers the pane over the whole screen in the layer, without parent or sibling.
void RegisterFullScreen(Pane& pane, int32_t layer);
// Advances the video and draws its picture at (top, left) in draw mode 0 while it plays; false
// once it has ended (nothing is drawn then).
bool DrawVideoFrame(VideoPlayer& video, int32_t top, int32_t left);
