#include "tools/worldgen/lib/DialogDress.h"

#include <algorithm>
#include <string>

#include "tools/worldgen/lib/UiSprites.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

namespace {

constexpr uint16_t kScreenFill = Rgb565(10, 12, 24);
constexpr uint16_t kScreenEdge = Rgb565(60, 70, 110);
constexpr uint16_t kBoxFill = Rgb565(22, 28, 50);
constexpr uint16_t kBoxEdge = Rgb565(120, 130, 170);
constexpr uint16_t kTitleBar = Rgb565(48, 60, 100);
constexpr uint16_t kTitleInk = Rgb565(255, 230, 150);
constexpr uint16_t kFieldFill = Rgb565(6, 8, 16);
constexpr uint16_t kFieldEdge = Rgb565(150, 160, 200);
constexpr uint16_t kLabelInk = Rgb565(210, 215, 235);
constexpr uint8_t kEditControl = 1;
constexpr int32_t kScreenW = 800;
constexpr int32_t kScreenH = 600;
constexpr int kAccountHolder = 7;

// A dressed screen: its holder, its dialog kind, the title, and the box behind the dialog in the
// dialog's coordinates (the part that shows while no page is open).
struct Backdrop {
    int holder;
    int kind;
    const char* title;
    int32_t top, left, bottom, right;
};

constexpr Backdrop kBackdrops[] = {
    {0, 0, "MAIN MENU", -40, 28, 134, 172},
    {1, 1, "LOG IN", -40, -16, 246, 316},
    {17, 27, "SELECT A SERVER", -40, -16, 396, 416},
    {18, 28, "TERMS OF USE", -40, -16, 412, 516},
};

// The labels of text fields by dialog kind and record index.
const char* FieldLabel(int kind, size_t control) {
    struct Row {
        int kind;
        size_t control;
        const char* text;
    };
    static constexpr Row kRows[] = {
        {0, 5, "ID"},       {0, 6, "OLD"},          {0, 7, "NEW"},          {0, 8, "AGAIN"},
        {1, 2, "USER ID"},  {1, 3, "PASSWORD"},     {1, 8, "USER ID"},      {1, 9, "OLD PASSWORD"},
        {1, 10, "NEW PASSWORD"}, {1, 11, "AGAIN"},
        // The status sheet's numbers.
        {3, 1, "LEVEL"},    {3, 2, "GRADE"},        {3, 5, "ABILITY 1"},    {3, 6, "ABILITY 4"},
        {3, 7, "ABILITY 2"}, {3, 8, "ABILITY 3"},   {3, 9, "ABILITY 5"},    {3, 10, "EXP"},
        {3, 11, "VALUE F"}, {3, 12, "VALUE K"},     {3, 13, "HIT"},         {3, 14, "MANA"},
        {3, 15, "STAMINA"},
        // The options' volumes.
        {23, 11, "SOUND"},  {23, 12, "MUSIC"},
    };
    for (const Row& row : kRows)
        if (row.kind == kind && row.control == control) return row.text;
    return nullptr;
}

void Fill(SourceImage& image, int32_t top, int32_t left, int32_t bottom, int32_t right, uint16_t colour) {
    for (int32_t y = std::max(top, 0); y < std::min(bottom, image.height); ++y)
        for (int32_t x = std::max(left, 0); x < std::min(right, image.width); ++x) {
            image.Colour(x, y) = colour;
            image.Alpha(x, y) = 31;
        }
}

// A filled box with a one-pixel edge.
void Box(SourceImage& image, int32_t top, int32_t left, int32_t bottom, int32_t right, uint16_t fill, uint16_t edge) {
    Fill(image, top, left, bottom, right, edge);
    Fill(image, top + 1, left + 1, bottom - 1, right - 1, fill);
}

// The text fields of a dialog that lie inside (top, left, bottom, right) of the dialog's
// coordinates, drawn shifted by (dy, dx): a sunken frame round each, its label left of it.
void DressFields(SourceImage& image, const SkinDialogDesc& dialog, int kind, int32_t top, int32_t left, int32_t bottom,
                 int32_t right, int32_t dy, int32_t dx) {
    for (size_t i = 0; i < dialog.controls.size(); ++i) {
        const SkinControlDesc& c = dialog.controls[i];
        if ((c.type != kEditControl && !FieldLabel(kind, i)) || c.top < top || c.left < left || c.bottom > bottom || c.right > right) continue;
        Box(image, c.top + dy - 2, c.left + dx - 3, c.bottom + dy + 2, c.right + dx + 3, kFieldFill, kFieldEdge);
        if (const char* label = FieldLabel(kind, i)) {
            const std::string text = label;
            const int32_t x = std::max(left + dx + 6, c.left + dx - 10 - CaptionWidth(text));
            DrawCaptionText(image, text, x, (c.top + c.bottom) / 2 + dy - kCaptionHeight / 2, 1, kLabelInk);
        }
    }
}

SourceImage Screen() { return PanelImage(kScreenW, kScreenH, kScreenFill, kScreenEdge); }

}  // namespace

uint16_t HolderImage(int holder) {
    for (size_t i = 0; i < std::size(kBackdrops); ++i)
        if (kBackdrops[i].holder == holder) return static_cast<uint16_t>(i + 1);
    // The account screens stand on the plain screen; an in-game holder has no frame, so the map
    // shows through it (and takes the clicks it lets through).
    return holder == kAccountHolder ? 0 : static_cast<uint16_t>(std::size(kBackdrops) + 1);
}

std::vector<uint8_t> BuildHolderBackdrops(const SkinDesc& skin) {
    YPFFileDesc file;
    file.objects.emplace_back().frames.push_back(YPFFrameDesc::FromImage(Screen(), 0, 0));
    for (const Backdrop& b : kBackdrops) {
        SourceImage image = Screen();
        const SkinDialogDesc& d = skin.dialogs.at(static_cast<size_t>(b.kind));
        // The box, a title bar across its top with the title in double-size letters.
        Box(image, d.y + b.top, d.x + b.left, d.y + b.bottom, d.x + b.right, kBoxFill, kBoxEdge);
        Fill(image, d.y + b.top + 1, d.x + b.left + 1, d.y + b.top + 27, d.x + b.right - 1, kTitleBar);
        const std::string title = b.title;
        const int32_t titleWidth = CaptionWidth(title) * 2;
        DrawCaptionText(image, title, d.x + (b.left + b.right - titleWidth) / 2, d.y + b.top + 7, 2, kTitleInk);
        DressFields(image, d, b.kind, b.top, b.left, b.bottom, b.right, d.y, d.x);
        file.objects.emplace_back().frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
    }
    // The in-game holders' frame: an object without frames draws nothing.
    file.objects.emplace_back();
    return file.Build();
}

SourceImage DressedPanel(const SkinDialogDesc& dialog, int kind, size_t panel, uint16_t fill, uint16_t edge) {
    const SkinControlDesc& p = dialog.controls.at(panel);
    const int32_t w = p.right - p.left;
    const int32_t h = p.bottom - p.top;
    SourceImage image = PanelImage(w, h, fill, edge);
    DressFields(image, dialog, kind, p.top, p.left, p.bottom, p.right, -p.top, -p.left);
    return image;
}

void AddDressedPanelObject(YPFFileDesc& file, const SkinDialogDesc& dialog, int kind, size_t panel, int frames,
                           uint16_t fill, uint16_t edge) {
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int f = 0; f < frames; ++f) {
        const auto shade = static_cast<uint16_t>(fill + (frames > 1 ? f * 0x0841 : 0));
        object.frames.push_back(YPFFrameDesc::FromImage(DressedPanel(dialog, kind, panel, shade, edge), 0, 0));
    }
}

}  // namespace worldgen
