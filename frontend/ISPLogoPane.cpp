/*
 * Shows a picture that fades in over black, stays a while and fades out again, then opens the
 * server selection. Each timer tick sets the next timer, so one at a time carries the sequence
 * from kBrighten through kShow to kDarken and Finish, while level_ serves Draw as the picture's
 * alpha. Without a picture the constructor goes straight to Finish.
 */
#include "frontend/ISPLogoPane.h"

#include <string>
#include <utility>

#include "app/Application.h"
#include "frontend/FrontEndRoad.h"
#include "graphics/Canvas.h"
#include "graphics/JPGImage.h"
#include "ui/core/PaneMan.h"

DEFINE_CLASS_RECORD(ISPLogoPane, Pane)

namespace {

void SetPaneTimer(ISPLogoPane* pane, uint32_t id, uint32_t delayMs) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(pane, id, delayMs, 0, 0);
}

std::u16string& PictureFolder() {
    static std::u16string folder;
    return folder;
}

std::u16string PicturePath() {
    const Application* app = Application::Instance();
    std::u16string path = !PictureFolder().empty() ? PictureFolder() : app ? app->GetProgramDirectory() : u"";
    // With neither a set folder nor an Application the bare file name is left, without a leading
    // backslash.
    if (!path.empty()) path += u'\\';
    return path + ISPLogoPane::kFileName;
}

}  // namespace

void ISPLogoPane::SetPictureFolder(std::u16string folder) { PictureFolder() = std::move(folder); }

ISPLogoPane::ISPLogoPane() {
    RegisterFullScreen(*this, kLayer);
    SetInputFlags(InputClass::Mouse | InputClass::Key, 0);
    picture_ = JPGImage::LoadFile(PicturePath().c_str());
    if (picture_)
        SetPaneTimer(this, kBrighten, kStepMs);
    else
        Finish();
}

ISPLogoPane::~ISPLogoPane() {
    // Off the screen first, so nothing draws a picture that is already deleted.
    Unregister();
    delete picture_;
}

void ISPLogoPane::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    Rect r = GetRect();
    Rect::Offset(r, left, top);
    canvas->SetDrawMode(0);
    canvas->SetColor(Color{0, 0, 0, 255});
    canvas->FillRect(&r);
    if (!picture_) return;
    canvas->SetDrawMode(5);
    canvas->SetAlpha(static_cast<uint8_t>(level_));
    canvas->DrawImage(picture_, top, left);
    canvas->SetDrawMode(0);
}

void ISPLogoPane::OnTimer(uint32_t id, uint32_t, uint32_t) {
    switch (id) {
    case kBrighten:
        if (level_ < kOpaque) {
            ++level_;
            SetPaneTimer(this, kBrighten, kStepMs);
        } else {
            SetPaneTimer(this, kShow, kShowMs);
        }
        break;
    case kShow:
        // The first step down happens here, so kDarken starts one below the full level.
        --level_;
        SetPaneTimer(this, kDarken, kStepMs);
        break;
    case kDarken:
        if (level_ > 0) {
            --level_;
            SetPaneTimer(this, kDarken, kStepMs);
        } else {
            Finish();
        }
        break;
    default:
        break;
    }
}

void ISPLogoPane::Finish() {
    // The next step needs nothing from this pane, so it can close first.
    Close();
    FrontStepArgs next;
    next.step = FrontStep::SelectServer;
    OpenFrontStep(next);
}
