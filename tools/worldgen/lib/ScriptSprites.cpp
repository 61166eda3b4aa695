/*
 * Builds the script archive's pictures and adds them under names that sort into fixed entry
 * numbers. One table maps a number to a file name and a builder function; names, fillers and
 * contents are all derived from it. Adding the content walks the numbers from 0 to the table's
 * last key, calls the builder or stores an empty filler, then checks the numbers the archive
 * assigned. A new picture therefore needs a constant, a builder and a table row.
 */
#include "tools/worldgen/lib/ScriptSprites.h"

#include <cstdio>
#include <map>
#include <stdexcept>
#include <utility>

#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/ImageEncoder.h"
#include "tools/worldgen/lib/ScrollBarSprite.h"
#include "tools/worldgen/lib/UiSprites.h"
#include "tools/worldgen/lib/YPFWriter.h"

namespace worldgen {

namespace {

constexpr uint16_t kScriptTileEdge = Rgb565(120, 132, 168);
constexpr uint16_t kScriptTileFill = Rgb565(28, 34, 52);
constexpr uint16_t kScriptFieldFill = Rgb565(8, 10, 18);

std::vector<uint8_t> BuildScriptButtons() {
    YPFFileDesc file;
    for (const char* caption : {"OK", "CANCEL", "YES", "NO"})
        AddButtonObject(file, caption, kScriptButtonWidth, kScriptButtonHeight);
    return file.Build();
}

std::vector<uint8_t> BuildScriptScrollBars() {
    YPFFileDesc file;
    for (int object = 0; object < 4; ++object) AddScrollBarObject(file);
    return file.Build();
}

std::vector<uint8_t> BuildScriptRadioItems() {
    YPFFileDesc file;
    for (const char* caption : {"RED", "GREEN", "BLUE"})
        AddRadioItemObject(file, caption, kScriptRadioWidth, kScriptRadioHeight);
    return file.Build();
}

// Two states, each an action of two frames shown 200 ms each: a pulse a player can see.
std::vector<uint8_t> BuildScriptAnimation() {
    YPFFileDesc file;
    YPFObjectDesc& object = file.objects.emplace_back();
    for (int state = 0; state < 2; ++state) {
        YPFActionDesc& action = object.actions.emplace_back();
        for (int step = 0; step < 2; ++step) {
            uint16_t colour = ScriptAnimationColour(state);
            // The second frame is a darker shade of the same hue; the first keeps the colour that
            // ScriptAnimationColour reports, so the two must stay in step.
            if (step == 1) colour = state == 0 ? Rgb565(120, 20, 20) : Rgb565(20, 120, 20);
            const SourceImage image = PanelImage(kScriptAnimationSize, kScriptAnimationSize, colour, Rgb565(240, 240, 240));
            // The index is read before the frame is pushed, so it names the frame about to be
            // added: state 0 uses frames 0 and 1, state 1 uses 2 and 3.
            action.elems.push_back({static_cast<uint16_t>(object.frames.size()), 200, {}});
            object.frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
        }
        object.states.emplace_back().elems = {{0, 0, 100, static_cast<uint16_t>(state), 0, {}}};
    }
    return file.Build();
}

// Opaque throughout, the centre too: text over a tiled background stays legible. Object 0 is a
// dialog's background, object 1 the darker well behind a text field.
std::vector<uint8_t> BuildScriptTile() {
    YPFFileDesc file;
    for (const uint16_t fill : {kScriptTileFill, kScriptFieldFill}) {
        YPFObjectDesc& object = file.objects.emplace_back();
        // The fill colour doubles as the object's selector, so the two fills must differ: the
        // background gets pieces of 8 x 8 pixels, the field's well 2 x 2.
        const int32_t piece = fill == kScriptTileFill ? kScriptTilePiece : 2;
        for (int f = 0; f < 9; ++f) {
            // Frames 0 to 7 are the surrounding pieces in the edge colour; frame 8 is the centre.
            SourceImage image(piece, piece, 31, f == 8 ? fill : kScriptTileEdge);
            object.frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
        }
    }
    return file.Build();
}

// Frames for 4, 6, 8 and 10 cells, a title band above the grid's well.
std::vector<uint8_t> BuildBackPackFrames() {
    YPFFileDesc file;
    // Steps of two give objects 0 to 3, as the header's n / 2 - 2 expects; the widths run from 116
    // for 4 cells to 215 for 10.
    for (int cells = 4; cells <= 10; cells += 2) {
        const int32_t w = BackPackFrameWidth(cells);
        SourceImage image = PanelImage(w, kBackPackFrameHeight, kScriptTileFill, kScriptTileEdge);
        DrawCaptionText(image, "PACK", 8, 8, 1, Rgb565(230, 230, 240));
        // The well reaches 2 pixels past the grid on the left and right: for 4 cells the grid
        // covers x 25 to 90 and the well 23 to 92.
        for (int32_t y = 42; y < 114; ++y)
            for (int32_t x = 23; x < 27 + cells * 33 / 2; ++x) image.Colour(x, y) = kScriptFieldFill;
        file.objects.emplace_back().frames.push_back(YPFFrameDesc::FromImage(image, 0, 0));
    }
    return file.Build();
}

std::vector<uint8_t> BuildBackPackClose() {
    YPFFileDesc file;
    AddButtonObject(file, "X", 12, 12);
    return file.Build();
}

// Holds function pointers, so a picture is built only when its entry is added and looking up a
// name costs no drawing. The map is ordered by number, which lets the caller read the highest
// entry from its end.
const std::map<int, std::pair<std::string, std::vector<uint8_t> (*)()>>& ScriptTable() {
    static const std::map<int, std::pair<std::string, std::vector<uint8_t> (*)()>> table{
        {kBackPackFrameEntry, {"PackFrames.ypf", BuildBackPackFrames}},
        {kBackPackCloseEntry, {"PackClose.ypf", BuildBackPackClose}},
        {kScriptButtonEntry, {"Buttons.ypf", BuildScriptButtons}},
        {kScriptScrollBarEntry, {"ScrollBars.ypf", BuildScriptScrollBars}},
        {kScriptRadioEntry, {"Radio.ypf", BuildScriptRadioItems}},
        {kScriptAnimationEntry, {"Pulse.ypf", BuildScriptAnimation}},
        {kScriptTileEntry, {"Tile.ypf", BuildScriptTile}},
    };
    return table;
}

// The numbers between the table's entries.
std::string ScriptFillerName(int entry) {
    char name[32];
    // The zero-padded number leads the name, so text order equals number order up to 99: "SC05"
    // comes before "SC10", where a plain 5 would come after it.
    std::snprintf(name, sizeof name, "SC%02dFree.bin", entry);
    return name;
}

}  // namespace

std::string ScriptEntryName(int entry) {
    const auto found = ScriptTable().find(entry);
    if (found == ScriptTable().end()) return ScriptFillerName(entry);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "SC%02d", entry);
    return prefix + found->second.first;
}

uint16_t ScriptAnimationColour(int state) { return state == 0 ? Rgb565(230, 40, 40) : Rgb565(40, 230, 40); }

uint16_t ScriptTileFill() { return kScriptTileFill; }

void AddScriptContent(int slot, ArchiveWriter& archive) {
    if (slot != kScriptSlot) return;
    const int last = ScriptTable().rbegin()->first;
    for (int entry = 0; entry <= last; ++entry) {
        const auto found = ScriptTable().find(entry);
        // Entries 2, 3 and 4 have no row and go in empty, which keeps the buttons at 5.
        archive.Add(ScriptEntryName(entry), found == ScriptTable().end() ? std::vector<uint8_t>{} : found->second.second());
    }
    // A second pass, because a name added later could still sort ahead of an earlier one; the
    // numbers are compared once all names are in.
    for (int entry = 0; entry <= last; ++entry)
        if (archive.EntryNumber(ScriptEntryName(entry)) != entry)
            throw std::logic_error("Script.dat entry names no longer sort into their numbers");
}

}  // namespace worldgen
