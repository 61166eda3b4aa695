// worldgen OUTDIR [--port N]: writes a complete client folder (every archive of the slot table,
// the default skin, the string table, the login-server list, the game-server list "Server.dat"
// and the archive size list). The same command always writes the same bytes.
// worldgen --where KIND INDEX: prints "Y X", the centre of record INDEX of the default skin's
// dialog KIND on the 800 x 600 screen with the dialog at its place, for scripts that click it.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/DATFilePool.h"
#include "tools/worldgen/ClientStrings.h"
#include "tools/worldgen/FontRaster.h"
#include "tools/worldgen/lib/ArchiveWriter.h"
#include "tools/worldgen/lib/BalloonSprite.h"
#include "tools/worldgen/lib/CharacterContent.h"
#include "tools/worldgen/lib/CombatSprites.h"
#include "tools/worldgen/lib/DefaultSkin.h"
#include "tools/worldgen/lib/EffectContent.h"
#include "tools/worldgen/lib/EstimateSprites.h"
#include "tools/worldgen/lib/GameServers.h"
#include "tools/worldgen/lib/GroupSprites.h"
#include "tools/worldgen/lib/LegendSprites.h"
#include "tools/worldgen/lib/ManufactureSprites.h"
#include "tools/worldgen/lib/MediaContent.h"
#include "tools/worldgen/lib/ScreenSprites.h"
#include "tools/worldgen/lib/ScriptSprites.h"
#include "tools/worldgen/lib/ScrollBarSprite.h"
#include "tools/worldgen/lib/ServerListFile.h"
#include "tools/worldgen/lib/SpriteContent.h"
#include "tools/worldgen/lib/TestWorld.h"
#include "tools/worldgen/lib/TextWriters.h"
#include "tools/worldgen/lib/UiSprites.h"
#include "tools/worldgen/lib/WebPages.h"

namespace fs = std::filesystem;
using worldgen::ArchiveWriter;

namespace {

constexpr uint16_t kDefaultPort = 7000;

std::string Utf8Name(const std::u16string& name) {
    std::string out;
    for (char16_t c : name) out.push_back(c == u'\\' ? '/' : static_cast<char>(c));
    return out;
}

void WriteLocale(const fs::path& out, uint16_t port) {
    ArchiveWriter locale;
    // Entry 0 is the login-server list.
    locale.Add(u"ServerList.txt", worldgen::BuildServerList({{{127, 0, 0, 1}, port}}));
    locale.WriteTo(out / "Locale.dat");
}

std::vector<uint8_t> ClientStringTable() {
    worldgen::StringTableWriter strings;
    worldgen::AddClientStrings(strings);
    return strings.Build();
}

// The faces hold every character the string table uses, whatever languages it gains.
void WriteFonts(const fs::path& out) {
    const std::vector<uint8_t> table = ClientStringTable();
    std::u16string texts;
    for (size_t i = 0; i + 1 < table.size(); i += 2)
        texts.push_back(static_cast<char16_t>(table[i] | table[i + 1] << 8));
    worldgen::WriteFontArchive(out / "Font.dat", texts);
}

// Entry numbers follow the sorted names: the alert buttons must be entry 0, the alert frame entry 1,
// the cursor sprite entry 2, the screen digits entry 3, the three-button alert's buttons entry 4,
// the inventory's money button entry 5,
// the size list entry 6, and the numbered entries from 7 on (the state animations 7, the group
// panel 8, the sheets 11, the legend icons 12, appearance previews 15 and 29, the manufacture window 16, the mark list 18, the busy animation 19,
// the speech balloons 20, the scroll bar 22, the selection marker 23, the walk markers 25 and 26,
// the position panel 28) keep theirs, so the other names are chosen to sort around them. The string table is opened by name
// and goes last.
void WriteBasic(const fs::path& out, const std::vector<worldgen::SizeListEntry>& sizes) {
    ArchiveWriter basic;
    basic.Add(u"Alert.ypf", worldgen::BuildAlertButtons());
    basic.Add(u"AlertFrame.ypf", worldgen::BuildAlertFrame());
    basic.Add(u"Cursor.ypf", worldgen::BuildCursorSprite());
    basic.Add(u"Reserved03Digits.ypf", worldgen::BuildScreenDigits());
    basic.Add(u"Reserved04Alert3.ypf", worldgen::BuildThreeAlertButtons());
    basic.Add(u"Reserved05Money.ypf", worldgen::BuildMoneyButton());
    basic.Add(u"SizeList.txt", worldgen::BuildSizeList(sizes));
    // From entry 7 on, "Sprite" and the entry number sort after "SizeList.txt" and before
    // "Strings.txt" in number order; the numbers between get empty fillers so that every entry
    // keeps its number.
    const std::map<int, std::pair<std::string, std::vector<uint8_t>>> numbered{
        {worldgen::kStateAnimationEntry, {"States.ypf", worldgen::BuildStateAnimations()}},
        {worldgen::kGroupPanelEntry, {"Group.ypf", worldgen::BuildGroupPanel()}},
        {worldgen::kMalePreviewEntry, {"Preview.ypf", worldgen::BuildPreviewSprite(0)}},
        {worldgen::kDamageDigitEntry, {"Digits.ypf", worldgen::BuildDamageDigits()}},
        {worldgen::kLegendIconEntry, {"Legend.ypf", worldgen::BuildLegendIcons()}},
        {worldgen::kJobEmblemEntry, {"Emblems.ypf", worldgen::BuildJobEmblems()}},
        {worldgen::kEstimateFrameEntry, {"Estimate.ypf", worldgen::BuildEstimateFrames()}},
        {worldgen::kBusyAnimationEntry, {"Busy.ypf", worldgen::BuildBusyAnimation()}},
        {worldgen::kManufactureEntry, {"Manufacture.ypf", worldgen::BuildManufactureSprites()}},
        {worldgen::kMarkListEntry, {"Marks.bin", worldgen::BuildMarkList(worldgen::TestWorldMarks())}},
        {worldgen::kBalloonEntry, {"Balloon.ypf", worldgen::BuildBalloonSprite()}},
        {worldgen::kScrollBarEntry, {"ScrollBar.ypf", worldgen::BuildScrollBarSprite()}},
        {worldgen::kSelectionMarkerEntry, {"Marker.ypf", worldgen::BuildSelectionMarker()}},
        {worldgen::kWalkMarkerEntry, {"WalkMarker.ypf", worldgen::BuildWalkMarker()}},
        {worldgen::kAnimatedWalkMarkerEntry, {"WalkMarkerAnimated.ypf", worldgen::BuildAnimatedWalkMarker()}},
        {worldgen::kUserPosEntry, {"UserPos.ypf", worldgen::BuildUserPosPanel()}},
        {worldgen::kFemalePreviewEntry, {"Preview.ypf", worldgen::BuildPreviewSprite(1)}},
    };
    const int firstNumbered = numbered.begin()->first;
    for (int number = firstNumbered; number <= numbered.rbegin()->first; ++number) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "Sprite%02d", number);
        const auto found = numbered.find(number);
        if (found == numbered.end()) {
            basic.Add(std::string(prefix) + "Free.bin", {});
        } else {
            basic.Add(prefix + found->second.first, found->second.second);
        }
    }
    basic.Add(u"Strings.txt", ClientStringTable());
    const int lastNumbered = numbered.rbegin()->first;
    bool numbersHold = basic.EntryNumber("SizeList.txt") == DATFilePool::kSizeListEntry &&
                       basic.EntryNumber("Cursor.ypf") == 2 &&
                       basic.EntryNumber("Alert.ypf") == 0 && basic.EntryNumber("AlertFrame.ypf") == 1 &&
                       basic.EntryNumber("Reserved03Digits.ypf") == worldgen::kScreenDigitEntry &&
                       basic.EntryNumber("Reserved04Alert3.ypf") == 4 &&
                       basic.EntryNumber("Reserved05Money.ypf") == 5 &&
                       firstNumbered == DATFilePool::kSizeListEntry + 1 &&
                       basic.EntryNumber("Strings.txt") == lastNumbered + 1;
    for (const auto& [number, entry] : numbered) {
        char name[64];
        std::snprintf(name, sizeof name, "Sprite%02d%s", number, entry.first.c_str());
        numbersHold = numbersHold && basic.EntryNumber(name) == number;
    }
    if (!numbersHold)
        throw std::logic_error("Basic.dat entry names no longer sort into their numbers");
    basic.WriteTo(out / "Basic.dat");
}

void Generate(const fs::path& out, uint16_t port) {
    fs::create_directories(out);
    std::vector<std::u16string> listed;
    for (const DATFilePool::SlotFile& file : DATFilePool::SlotTable()) {
        if (file.slot == 0) continue;  // Basic.dat holds the size list, so it cannot be listed
        if (file.name == u"Locale.dat")
            WriteLocale(out, port);
        else if (file.name == u"Font.dat")
            WriteFonts(out);
        else {
            ArchiveWriter archive;
            worldgen::AddSpriteContent(file.slot, archive);
            worldgen::AddMediaContent(file.slot, archive);
            worldgen::AddLookContent(file.slot, archive);
            worldgen::AddMapContent(file.slot, archive);
            worldgen::AddEffectContent(file.slot, archive);
            worldgen::AddScriptContent(file.slot, archive);
            archive.WriteTo(out / Utf8Name(file.name));
        }
        listed.push_back(file.name);
    }
    worldgen::BuildDefaultSkin().WriteTo(out / "Skins" / "Default.skn");
    worldgen::WriteMediaFiles(out);
    worldgen::WriteWebPages(out);
    WriteBasic(out, worldgen::SizeListOf(out, listed));
    // The test server's list for this port, so an unchanged world needs no list download.
    worldgen::WriteServerListFile(out / "Server.dat", worldgen::TestGameServers(port));
}

// A whole decimal number of at most four digits, or -1.
int SmallNumber(const std::string& word) {
    if (word.empty() || word.size() > 4 || word.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(word);
}

int PrintWhere(const std::string& kindWord, const std::string& indexWord) {
    const int kind = SmallNumber(kindWord), index = SmallNumber(indexWord);
    const worldgen::SkinDesc skin = worldgen::DefaultSkinDesc();
    if (kind < 0 || index < 0 || static_cast<size_t>(kind) >= skin.dialogs.size() ||
        static_cast<size_t>(index) >= skin.dialogs[static_cast<size_t>(kind)].controls.size()) {
        std::fprintf(stderr, "worldgen: the default skin has no record %s of dialog %s\n", indexWord.c_str(), kindWord.c_str());
        return 1;
    }
    const worldgen::SkinScreenPlace at = worldgen::ControlCentreOf(skin, kind, static_cast<size_t>(index));
    std::printf("%d %d\n", at.y, at.x);
    return 0;
}

int Usage(FILE* to, int status) {
    std::fprintf(to, "usage: worldgen OUTDIR [--port N] | worldgen --where KIND INDEX\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--where") return PrintWhere(argv[2], argv[3]);
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) return Usage(stdout, 0);
    // An option where the folder belongs is a mistyped command, not a folder to fill.
    if (argc < 2 || argv[1][0] == '-' || argc % 2 != 0) return Usage(stderr, 2);
    uint16_t port = kDefaultPort;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        if (option != "--port" || value.empty() || *end != '\0' || number < 1 || number > 65535) {
            std::fprintf(stderr, "worldgen: bad option %s %s\n", option.c_str(), value.c_str());
            return Usage(stderr, 2);
        }
        port = static_cast<uint16_t>(number);
    }
    try {
        Generate(argv[1], port);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "worldgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
