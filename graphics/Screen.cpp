#include "graphics/Screen.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/Error.h"
#include "graphics/DirectX.h"
#include "graphics/PixelMode.h"
#include "platform/Display.h"
#include "platform/File.h"
#include "platform/Process.h"
#include "platform/Text.h"
#include "platform/Window.h"

DEFINE_CLASS_RECORD(Screen, LObject)

namespace {

constexpr uint32_t kScreenShotLimit = 10000;
constexpr size_t kBitmapHeaderSize = 54;

platform::DisplayDevice* Device() {
    DirectX* directX = DirectX::Instance();
    return directX ? directX->GetDirectDraw() : nullptr;
}

bool HardwareAccelerated() {
    const Application* application = Application::Instance();
    return application && application->IsHardwareAccelerated();
}

void Put16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}

// A 16-bit bottom-up bitmap of the pixels, each written as X1R5G5B5 whatever the pixel mode.
std::vector<uint8_t> EncodeBitmap(const uint16_t* pixels, int32_t stride, int32_t width, int32_t height) {
    const size_t pixelBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 2;
    std::vector<uint8_t> file(kBitmapHeaderSize + pixelBytes, 0);
    uint8_t* header = file.data();
    Put16(header, 0x4D42);
    Put32(header + 2, static_cast<uint32_t>(file.size()));
    Put32(header + 10, kBitmapHeaderSize);
    Put32(header + 14, 40);
    Put32(header + 18, static_cast<uint32_t>(width));
    Put32(header + 22, static_cast<uint32_t>(height));
    Put16(header + 26, 1);
    Put16(header + 28, 16);
    uint8_t* out = file.data() + kBitmapHeaderSize;
    for (int32_t y = height - 1; y >= 0; --y) {
        const uint16_t* row = pixels + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            uint8_t r = 0;
            uint8_t g = 0;
            uint8_t b = 0;
            PixelUnpack(row[x], &r, &g, &b);
            Put16(out, static_cast<uint32_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)));
            out += 2;
        }
    }
    return file;
}

}  // namespace

Screen::Screen(int32_t width, int32_t height, bool fullScreen)
    : SmallDepthCanvas(width, height), fullScreen_(fullScreen) {
    written_.Watch(this);
    written_.MarkAll();
}

Screen::~Screen() { ReleaseSurfaces(); }

void Screen::CreateSurfaces() {
    surfacesCreated_ = true;
    AcquireDisplay();
    platform::MainWindow* window = platform::GetMainWindow();
    int32_t result = platform::DisplayResult::Failed;
    if (window) primary_ = platform::Presenter::Create(*window, &result);
    if (!primary_) throw new DDError(result);

    // A display layout the span routines do not know: the canvas keeps 5-5-5 pixels of its own
    // (SmallDepthCanvas::Create asks GetPixelFormat again) and they are presented from there.
    const int32_t kind = GetPixelFormatKind();
    SelectPixelMode(kind == 0 ? PixelMode::Rgb555 : static_cast<uint32_t>(kind));
    primary_->Clear();
    SmallDepthCanvas::Create(HardwareAccelerated() ? 1 : 0);
    // MORVAI_WHOLE_FRAMES draws every frame whole, to compare.
    partialFrames_ = platform::GetEnvironmentValue("MORVAI_WHOLE_FRAMES").empty();
}

void Screen::AcquireDisplay() {
    if (!surfacesCreated_ || displayAcquired_) return;
    displayAcquired_ = true;
    platform::DisplayDevice* device = Device();
    platform::MainWindow* window = platform::GetMainWindow();
    if (!device || !window) throw new DDError(platform::DisplayResult::Failed);
    if (const int32_t result = device->Acquire(*window); result != platform::DisplayResult::Ok)
        throw new DDError(result);
}

void Screen::ReleaseDisplay() {
    if (!displayAcquired_) return;
    displayAcquired_ = false;
    platform::DisplayDevice* device = Device();
    platform::MainWindow* window = platform::GetMainWindow();
    if (device && window) device->Release(*window);
}

void Screen::BeginFrame() {
    Canvas::SetCurrent(this);
    ResetDrawState();
    if (clearEachFrame_) ClearCanvas();
}

void Screen::SaveCarriedState() {
    carriedColor_ = GetColor();
    carriedAlpha_ = GetAlpha();
    carriedDepthOffset_ = GetDepthOffset();
}

void Screen::RestoreCarriedState() {
    SetColor(carriedColor_);
    SetAlpha(carriedAlpha_);
    SetDepthOffset(carriedDepthOffset_);
}

void Screen::BeginRecordInto(FrameRecord& record) {
    record.Begin(GetWidth(), GetHeight());
    SetFrameRecord(&record);
    BeginFrame();
}

bool Screen::NextIsUnrecorded() const {
    // A foretold change that is over ends the run at once.
    const int32_t run = foretold_ ? kLongestForetoldRun : lastForetold_ ? 0 : unrecordedRun_;
    return mostlyChanging_ && unrecorded_ < run;
}

bool Screen::RecordsThisFrame() {
    const bool unrecorded = NextIsUnrecorded();
    if (lastForetold_ && !foretold_) unrecorded_ = std::max(unrecorded_, unrecordedRun_);
    lastForetold_ = std::exchange(foretold_, false);
    // After those, frames are recorded until one is compared with the frame before it.
    if (!unrecorded) return true;
    ++unrecorded_;
    // The canvas will hold a frame no record describes, handed over whole: no cell of it is
    // compared with anything, so its writes need not be told apart.
    frameRecord_.Forget();
    presentWhole_ = true;
    written_.MarkAllOwn();
    sinceFrame_.MarkAllOwn();
    return false;
}

void Screen::BeginRecord() {
    SaveCarriedState();
    BeginRecordInto(frameRecord_);
}

const std::vector<Rect>* Screen::EndRecord() {
    SetFrameRecord(nullptr);
    RestoreCarriedState();
    // What was written since the last frame, or a new pixel layout, leaves the canvas holding
    // something other than the last frame recorded.
    const int32_t format = GetPixelFormatKind();
    if (sinceFrame_.GetCanvas() != this || sinceFrame_.GetTouchedCount() != 0 || format != recordedFormat_)
        frameRecord_.Forget();
    recordedFormat_ = format;
    lastInParts_ = frameRecord_.Finish(damage_);
    // Only a frame compared with the last one says whether the changing goes on.
    if (lastInParts_ || frameRecord_.WasMostlyChanged()) {
        // The longer the changing goes on (a walk), the fewer records are spent on it; the first
        // frame in parts starts over.
        unrecordedRun_ = lastInParts_ || !mostlyChanging_
                             ? kFirstUnrecordedRun
                             : std::min(unrecordedRun_ * 2, kLongestUnrecordedRun);
        mostlyChanging_ = !lastInParts_;
        unrecorded_ = 0;
    }
    // Most of the frame drawn anew: comparing it with the last one would find little the same.
    presentWhole_ = frameRecord_.WasMostlyChanged();
    return lastInParts_ ? &damage_ : nullptr;
}

bool Screen::RecordAgainMatches(const std::function<void()>& draw) {
    RestoreCarriedState();
    BeginRecordInto(checkRecord_);
    draw();
    SetFrameRecord(nullptr);
    // What follows draws from the state the frame began with, as the record did.
    RestoreCarriedState();
    return frameRecord_.MatchesLast(checkRecord_);
}

void Screen::ClearCanvas() {
    // The canvas's own opaque fill over the whole of it: recorded, drawn in parts and marked as
    // any drawing is. The draw state stays as it was.
    const Color colour = GetColor();
    const Rect whole = WholeOf(GetWidth(), GetHeight());
    Rect clip;
    SetClipRect(&whole, &clip);
    SetColor(Color{0, 0, 0, 255});
    FillRect(&whole);
    SetColor(colour);
    SetClipRect(&clip, nullptr);
}

const std::vector<platform::Presenter::Area>* Screen::WrittenAreas() {
    // Writes to a display surface need not pass through the canvas.
    if (written_.GetCanvas() != this || written_.IsAllTouched() || IsVideoMemory()) return nullptr;
    // Runs a cell apart are compared as one: one longer compare costs less than two.
    written_.GetTouchedRuns(1, writtenRuns_);
    writtenAreas_.clear();
    for (const Rect& run : writtenRuns_)
        writtenAreas_.push_back(platform::Presenter::Area{run.top, run.left, run.bottom, run.right});
    return &writtenAreas_;
}

void Screen::Present() {
    RestoreIfLost();
    if (!primary_ || !GetPixels()) return;
    if (presentWhole_) {
        primary_->MarkExposed();
        // The next frame is handed over whole too: nothing will be compared with this one.
        if (DrawsPartialFrames() && NextIsUnrecorded()) primary_->KeepNoCopyOfNext();
    }
    presentWhole_ = false;
    if (ArePixelsInSurface()) {
        Surface* surface = GetSurface();
        if (!surface || surface->IsLost()) return;
        const platform::FrameLayout layout =
            IsRgb555() ? platform::FrameLayout::Rgb555 : platform::FrameLayout::Rgb565;
        primary_->Present(surface->Pixels(), surface->PitchPixels(), GetWidth(), GetHeight(), layout, WrittenAreas());
    } else {
        primary_->Present(GetPixels(), GetWidth(), GetWidth(), GetHeight(), platform::FrameLayout::Rgb555,
                          WrittenAreas());
    }
    // Handed over (shown or not: a present that fails takes the whole next frame by itself).
    written_.Watch(this);
}

bool Screen::IsCanvasLost() const {
    const Surface* surface = ArePixelsInSurface() ? GetSurface() : nullptr;
    return surface && surface->IsLost();
}

void Screen::ShowAgain() {
    // The presenter takes the frame whole after an expose.
    if (!IsCanvasLost()) Present();
}

bool Screen::NeedsFrame() const {
    if (!primary_) return false;
    if (IsCanvasLost()) return true;
    return primary_->NeedsFrame();
}

uint64_t Screen::GetShownFrames() const { return primary_ ? primary_->GetUploadCount() : 0; }

int32_t Screen::GetPixelFormatKind() const {
    if (!primary_) return 0;
    const platform::PixelMasks masks = primary_->GetPixelFormat();
    return static_cast<int32_t>(PixelFormatKind(masks.red, masks.green, masks.blue));
}

void Screen::RestoreIfLost() {
    if (!surfacesCreated_) return;
    Canvas::RestoreIfLost();
    if (primary_ && primary_->IsLost()) primary_->Restore();
}

void Screen::Release() { ReleaseSurfaces(); }

void Screen::ReleaseSurfaces() {
    primary_.reset();
    SmallDepthCanvas::Release();
    ReleaseDisplay();
}

void Screen::SaveScreenShot() {
    uint16_t* pixels = Lock();
    if (!pixels) return;
    const std::vector<uint8_t> bitmap = EncodeBitmap(pixels, GetStride(), GetWidth(), GetHeight());
    Unlock();

    platform::CreateDirectory(u"ScreenShots");
    for (uint32_t n = 0; n < kScreenShotLimit; ++n) {
        const std::u16string path = platform::Format(u"ScreenShots\\MV%04u.bmp", n);
        if (platform::FileExists(path)) continue;
        // Created exclusively: a name taken since the look (by another copy of the program, or
        // anything else) moves on to the next number instead of being overwritten.
        platform::File file;
        if (!file.Open(path, platform::File::Mode::CreateExclusive)) {
            if (platform::LastErrorCode() == EEXIST) continue;
            return;
        }
        if (file.Write(bitmap.data(), bitmap.size()) != static_cast<int64_t>(bitmap.size())) {
            // A half-written picture is worse than none.
            file.Close();
            platform::DeleteFile(path);
        }
        return;
    }
}
