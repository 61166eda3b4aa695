// The client's start-up with one screen of the test world's sprites in place of the panes:
// ground tiles, characters in every direction (armed or not, in their colours), monsters, map
// pieces, effects and item cells. Prints "Drawn" once a frame has been shown.
#include <memory>

#include "app/PaneManLink.h"
#include "app/StartupTrace.h"
#include "client/ClientMain.h"
#include "graphics/Canvas.h"
#include "graphics/EffectImageLib.h"
#include "graphics/HumanImageLib.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemImageLib.h"
#include "graphics/MonsterImageLib.h"
#include "graphics/StaticObjImageLib.h"
#include "graphics/TileImageLib.h"
#include "tests/drivers/DrawingPane.h"
#include "tests/drivers/DriverApp.h"

namespace {

using driver::PrintStep;

// Only the frame number is set; the other fields keep the defaults of YPFDrawInfo.
YPFDrawInfo Frame(int frame) {
    YPFDrawInfo info;
    info.frame = static_cast<uint16_t>(frame);
    return info;
}

// Clears direct, which Frame leaves at its default, and selects by action and element instead of
// by a frame number.
YPFDrawInfo Action(int action, int element) {
    YPFDrawInfo info;
    info.direct = 0;
    info.action = static_cast<uint16_t>(action);
    info.element = static_cast<uint16_t>(element);
    return info;
}

// 19 rows of 32 and 17 columns of 48 give 608 by 816 pixels, enough to cover the 600 by 800
// screen. Rows 9, 13 and 16 to 18 get tiles of their own, the rest tile 1.
void Ground(Canvas& canvas) {
    TileImageLib* tiles = TileImageLib::Instance();
    tiles->SetTileSet(0, 0);
    for (int row = 0; row < 19; ++row)
        for (int column = 0; column < 17; ++column) {
            const int tile = row == 9 ? 3 : row == 13 ? 2 : row >= 16 ? 4 : 1;
            tiles->DrawTile(0, static_cast<uint16_t>(tile), row * 32, column * 48);
        }
    // Cleared after the tiles, so that the figures drawn next are not compared with depth left
    // from the ground.
    canvas.ClearDepth(nullptr);
}

void Characters(Canvas& canvas) {
    HumanImageLib* humans = HumanImageLib::Instance();
    const Color colours[8] = {{200, 40, 40, 255},  {40, 160, 60, 255}, {60, 80, 220, 255},  {230, 200, 40, 255},
                              {160, 60, 200, 255}, {40, 180, 200, 255}, {240, 140, 40, 255}, {255, 0, 255, 255}};
    for (int sex = 0; sex < 2; ++sex)
        for (int d = 0; d < 8; ++d) {
            HumanLook look;
            look.gender = static_cast<uint8_t>(sex);
            look.body = static_cast<uint16_t>(d % 3);
            look.hair = static_cast<uint8_t>((d + sex) % 4);
            // The four colour indexes are shifted by 0, 3, 5 and 2, so no two parts of one figure
            // share a colour: d = 6 gives 6, 1, 3 and 0.
            look.bodyColor = colours[d];
            look.hairColor = colours[(d + 3) % 8];
            look.weapon = static_cast<uint8_t>(d % 4);
            look.shield = static_cast<uint8_t>(d % 3);
            look.weaponColor = colours[(d + 5) % 8];
            look.shieldColor = colours[(d + 2) % 8];
            look.job = 1;
            // Only d = 0 has neither weapon nor shield, so it gets action 24, while d = 2, 4 and 6
            // get 58, 60 and 62. Odd d use a frame: d = 3 gives 12 in the first row and 15 in the
            // second.
            const int top = 110 + 110 * sex, left = 50 + 100 * d;
            // Alternate standing frames and striking actions.
            const YPFDrawInfo info = d % 2 ? Frame(d * 4 + sex * 3) : Action((look.weapon || look.shield ? 56 : 24) + d, 1);
            canvas.SetDepth(kEmptyDepth);
            humans->DrawShadow(look, top, left, info);
            // The offset grows with top, 5 per pixel: -15450 for the first row, -14900 for the
            // second. For tops from 0 to 600 it stays between -16000 and -13000, within int16_t.
            canvas.SetDepthOffset(static_cast<int16_t>((top - 3200) * 5));
            humans->Draw(look, top, left, info, false, sex == 1 && d == 2, false);
        }
}

void Monsters(Canvas& canvas) {
    const uint16_t codes[4] = {16384, 16385, 16386, 16395};
    const Color tints[4] = {{255, 0, 255, 255}, {255, 120, 120, 255}, {120, 255, 120, 255}, {120, 160, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        MonsterLook look;
        look.imageCode = codes[i];
        look.bodyColor = tints[i];
        const int top = 345, left = 60 + 110 * i;
        canvas.SetDepth(kEmptyDepth);
        MonsterImageLib::DrawShadow(look, top, left, Frame(i * 2 + 4));
        canvas.SetDepthOffset(static_cast<int16_t>((top - 3200) * 5));
        if (i == 3) MonsterImageLib::DrawTranslucent(look, top, left, Frame(4), 18);
        else MonsterImageLib::Draw(look, top, left, Frame(2 * (i + 1)), i == 2, i == 2);
    }
    // A monster drawn through the human library, by the flag in its look. It sets no depth offset
    // and keeps the loop's -14275, which fits because its top is 345 too.
    HumanLook form;
    form.flags = HumanLook::kMonsterForm;
    form.body = 1;
    form.hairColor = Color{255, 200, 80, 255};
    HumanImageLib::Instance()->Draw(form, 345, 500, Frame(6), false, false, false);
}

void Pieces(Canvas& canvas) {
    StaticObjImageLib* statics = StaticObjImageLib::Instance();
    canvas.SetDepth(kEmptyDepth);
    statics->DrawStillShadow(0, 470, 600);
    statics->DrawAnimatedShadow(0, 470, 720, Frame(1));
    // With depth off, the order of the calls decides what covers what, so the shadows have to come
    // before the pieces.
    canvas.SetDepthMode(DepthMode::Off);
    statics->DrawStill(0, 470, 600);
    statics->DrawStill(1, 470, 660);
    statics->DrawStill(2, 360, 700);
    statics->DrawAnimated(0, 470, 720, Frame(1));
    statics->DrawAnimated(1, 420, 770, Frame(2));
    EffectImageLib* effects = EffectImageLib::Instance();
    // The ids come out as 0, 1001, 2002 and 3, since 3000 % 3000 is 0.
    for (int id = 0; id < 4; ++id) effects->DrawState(static_cast<int16_t>(id * 1000 % 3000 + id), 440, 600 + 50 * id - 20, Frame(id == 3 ? 5 : 3));
    canvas.SetDrawMode(DrawMode::Normal);
}

void Items(Canvas& canvas) {
    ItemImageLib* items = ItemImageLib::Instance();
    const Color colours[3] = {{255, 0, 255, 255}, {255, 80, 80, 255}, {80, 200, 255, 255}};
    for (int i = 0; i < 10; ++i) {
        Rect cell;
        MakeRect(cell, 20 + 52 * i, 530, 68 + 52 * i, 578);
        canvas.SetColor(Color{30, 30, 40, 255});
        canvas.FillRect(&cell);
        // The five codes come round twice, but the colours repeat every three cells, so a code's
        // second cell differs: 0x8000 has colour 0 in cell 0 and colour 2 in cell 5.
        InventoryEntry entry(static_cast<uint16_t>(0x8000 + i % 5), u"", u"", InventoryEntry::kStack, 0,
                             static_cast<uint16_t>(i < 5 ? 1 : i * 3), 0, 0, 0, colours[i % 3], 0, u"");
        items->DrawInventoryEntry(&entry, cell);
    }
    Rect equip;
    MakeRect(equip, 560, 530, 600, 570);
    items->DrawEquipImageAt(0x8002, equip, Color{255, 220, 0, 255});
}

class DriverApp : public driver::AppWith<DrawingPane, false> {
public:
    using AppWith::AppWith;

protected:
    std::unique_ptr<DrawingPane> Make() override {
        // The count lives in the app, not the pane, so this function must not run after the app is
        // gone.
        return std::make_unique<DrawingPane>([this](Canvas& canvas) {
            if (frames_++ == 1) PrintStep("Drawn");
            // An unchanged screen is not drawn again: ask for the frame that tells.
            if (frames_ == 1) PaneManLink::RequestFrame();
            // The image libraries are not handed the canvas, so it is made current for them and
            // the previous one put back at the end.
            Canvas* previous = Canvas::SetCurrent(&canvas);
            // Ground comes first: it covers the whole screen and clears the depth.
            Ground(canvas);
            Characters(canvas);
            Monsters(canvas);
            Pieces(canvas);
            Items(canvas);
            canvas.ResetDrawState();
            // Monsters leaves its offset set, and neither Pieces nor Items changes it.
            canvas.SetDepthOffset(0);
            Canvas::SetCurrent(previous);
        });
    }

private:
    int frames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // Set before ClientMain, so that the start-up steps are printed too.
    StartupTrace::SetListener(PrintStep);
    return ClientMain<DriverApp>(argc, argv);
}
