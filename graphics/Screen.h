// The screen: the one canvas every frame is drawn into, and the display surfaces that show it in
// the main window. It also writes screenshots.
//
// A frame reaches the window in one of two ways, chosen when the surfaces are made: the canvas's
// surface as it stands (the display's layout is 5-6-5 or 5-5-5), or, for a display layout the
// span routines do not know, the canvas's own 5-5-5 buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/Singleton.h"
#include "graphics/SmallDepthCanvas.h"
#include "graphics/TouchGrid.h"
#include "platform/Display.h"

class Screen : public Singleton<Screen>, public SmallDepthCanvas {
public:
    DECLARE_CLASS_RECORD()

    // No surfaces yet: nothing touches the display until CreateSurfaces.
    Screen(int32_t width, int32_t height, bool fullScreen);

    // The screen's size, or the standard 800 x 600 while there is no screen.
    static int32_t CurrentWidth() { return Instance() ? Instance()->GetWidth() : 800; }
    static int32_t CurrentHeight() { return Instance() ? Instance()->GetHeight() : 600; }
    ~Screen() override;

    // Once, after the main window is shown: takes the display, makes the presentation surfaces
    // and the canvas buffers, and publishes the pixel mode and colour key. Throws DDError*.
    void CreateSurfaces();
    // The canvas has its buffers; the frame tick draws only then.
    bool IsReady() const { return GetPixels() != nullptr; }
    bool IsFullScreen() const { return fullScreen_; }

    void AcquireDisplay();
    void ReleaseDisplay();
    bool IsDisplayAcquired() const { return displayAcquired_; }

    // Makes the screen the current canvas with a fresh draw state, cleared to black when asked.
    void BeginFrame();
    // Frames drawn only where they change: the frame's drawing runs twice, first recorded
    // (BeginRecord, then EndRecord names the cells whose drawing changed), then drawn in those
    // cells alone. Only for a canvas in main memory, whose every write passes through it.
    void SetPartialFrames(bool on) { partialFrames_ = on; }
    bool DrawsPartialFrames() const { return partialFrames_ && wholeFrameHolds_ == 0 && IsReady() && !IsVideoMemory(); }
    // While one lives, frames are drawn whole: its owner's drawing has effects a second run
    // would repeat (a video's next picture, a script's drawing handler).
    class WholeFrames {
    public:
        WholeFrames() { ++wholeFrameHolds_; }
        ~WholeFrames() { --wholeFrameHolds_; }
        WholeFrames(const WholeFrames&) = delete;
        WholeFrames& operator=(const WholeFrames&) = delete;
    };
    // Whether this frame is recorded first. While most of every frame changes (the view moving
    // with the player), a record spares nothing: after such a frame a run of frames is drawn
    // whole at once (kFirstUnrecordedRun, twice as many each time the change is found going on,
    // up to kLongestUnrecordedRun), then frames are recorded until one is compared with the frame
    // before it, to see whether that goes on.
    static constexpr int32_t kFirstUnrecordedRun = 6;
    static constexpr int32_t kLongestUnrecordedRun = 24;
    bool RecordsThisFrame();
    // The next frame changes most of the screen again (the view moves on with the player).
    // While the changing a record found goes on and each next frame is foretold so, frames are
    // drawn whole without a record, up to kLongestForetoldRun in a row; the first frame not
    // foretold after them is recorded.
    void ForetellMostlyChanged() { foretold_ = true; }
    static constexpr int32_t kLongestForetoldRun = 60;
    // BeginFrame for the record pass: nothing is written until EndRecord.
    void BeginRecord();
    // Null when the frame must be drawn whole; else the parts to draw (none when nothing
    // changed), to set as the draw region for the second pass.
    const std::vector<Rect>* EndRecord();
    // The last frame was drawn in parts (or not at all: nothing changed).
    bool WasLastFrameInParts() const { return lastInParts_; }
    // For the frame check: records draw once more (nothing written) and answers whether it
    // recorded what the last record did; when not, what it draws changed since (an image the
    // loader finished meanwhile), which the next frame shows. Leaves the draw state the frame
    // began with.
    bool RecordAgainMatches(const std::function<void()>& draw);
    // The canvas may hold something other than what the last record names: the next frame is
    // drawn whole.
    void ForgetRecord() { frameRecord_.Forget(); }
    // After a frame is drawn: any write to the canvas before the next frame's record makes that
    // frame whole.
    void EndFrameWrites() { sinceFrame_.Watch(this); }
    // Shows the frame. A frame that fails is simply not shown; the next is drawn in full again.
    // Only the cells written since the last frame handed over are compared with it.
    void Present();
    // The window needs a frame drawn again though nothing on screen changed (an expose, a lost
    // or restored display, a present that failed).
    bool NeedsFrame() const;
    // Shows the last frame again from the canvas, drawing nothing: for a window that lost its
    // picture while no frames are drawn. Not when the canvas lost its pixels too.
    void ShowAgain();
    // Frames that reached the window so far (a frame equal to the one shown is not counted).
    uint64_t GetShownFrames() const;
    // Fills the canvas with black.
    void ClearCanvas();
    // Set while a view leaves parts of the screen undrawn.
    void SetClearEachFrame(bool on) { clearEachFrame_ = on; }
    bool GetClearEachFrame() const { return clearEachFrame_; }

    // "ScreenShots\MV%04u.bmp" in the program folder, under the first free number.
    void SaveScreenShot();

    // No video capture is recorded.
    bool IsCapturing() const { return capturing_; }
    void StartCapture(const char16_t*) {}
    void StopCapture() {}

    // 2 for the display's 5-6-5 masks, 1 for 5-5-5, 0 for any other (or no surfaces).
    int32_t GetPixelFormatKind() const;
    uint32_t GetPixelFormat() override { return static_cast<uint32_t>(GetPixelFormatKind()); }
    void RestoreIfLost() override;
    void Release() override;

    // The presentation surfaces, for tests; null before CreateSurfaces.
    platform::Presenter* GetPresenter() const { return primary_.get(); }

private:
    void ReleaseSurfaces();
    void SaveCarriedState();
    void RestoreCarriedState();
    // BeginFrame for a record pass into record.
    void BeginRecordInto(FrameRecord& record);
    // The next frame is drawn whole without a record, while the screen goes on changing.
    bool NextIsUnrecorded() const;
    // The canvas's pixels are in a surface that lost them.
    bool IsCanvasLost() const;
    // The runs of cells written since the last frame handed over, or null when any pixel may
    // have changed (a lock of the pixels by others, a new surface, one in display memory).
    const std::vector<platform::Presenter::Area>* WrittenAreas();

    // The canvas's writes since the last frame handed over to the presenter.
    TouchGrid written_;
    // Writes between one frame's end and the next frame's record.
    TouchGrid sinceFrame_;
    FrameRecord frameRecord_;
    FrameRecord checkRecord_;
    // The draw state a frame does not reset (colour, alpha, depth offset), as its record pass
    // began: the pass that draws begins from it too.
    Color carriedColor_;
    uint8_t carriedAlpha_ = 31;
    int16_t carriedDepthOffset_ = 0;
    std::vector<Rect> damage_;
    int32_t recordedFormat_ = -1;
    bool partialFrames_ = false;
    bool lastInParts_ = false;
    // Frames recorded as mostly changed in a row lead to frames drawn without a record.
    bool mostlyChanging_ = false;
    int32_t unrecorded_ = 0;
    int32_t unrecordedRun_ = kFirstUnrecordedRun;
    // The next frame, and the last one, were foretold to change mostly.
    bool foretold_ = false;
    bool lastForetold_ = false;
    // The frame is handed over whole, uncompared.
    bool presentWhole_ = false;
    static inline int32_t wholeFrameHolds_ = 0;
    std::vector<Rect> writtenRuns_;
    std::vector<platform::Presenter::Area> writtenAreas_;

    std::unique_ptr<platform::Presenter> primary_;
    bool fullScreen_;
    bool displayAcquired_ = false;
    bool surfacesCreated_ = false;
    bool clearEachFrame_ = false;
    bool capturing_ = false;
};
