/*
 * Saves player profiles to disk, loads them back and compares the result, with the file's bytes
 * altered, built by hand or damaged in between. The tests rely on the constructor loading
 * Profiles/<name>.dat below the current folder and on the destructor saving it, so a profile's
 * scope marks when the file changes. Files reach the loader as a decoded message with some values
 * changed, as a record assembled byte by byte, or as raw broken bytes. Refused content shows as
 * default values, above all a sound volume of 63, with the old file kept as Bob.dat.bad. The last
 * tests cover the whisper history, the shortcut cells, the key lookup and the timed autosave.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/Message.h"
#include "app/TimerHeap.h"
#include "app/UserProfile.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tools/worldgen/lib/ProfileFile.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Every test runs in a fresh client folder, the profile's current folder, inside a temporary
// folder that shows whether anything was written beside it.
class UserProfileTest : public ::testing::Test {
protected:
    // Changes two process-wide things, the current folder and MaxNameLength, so both old values
    // are kept for TearDown. Without that, later tests in the same process would run in this
    // test's folder and with its name limit.
    void SetUp() override {
        char buffer[4096];
        ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
        oldDir_ = buffer;
        dir_.MakeDir("client");
        ASSERT_EQ(::chdir(dir_.Join("client").c_str()), 0);
        oldMaxNameLength_ = MaxNameLength;
        // Fixed here so that results do not depend on the value found; a test that needs another
        // limit sets its own afterwards, and TearDown still restores the first one.
        MaxNameLength = 12;
    }
    // Runs before dir_ is destroyed, so the process has already left the temporary folder by the
    // time its object goes.
    void TearDown() override {
        MaxNameLength = oldMaxNameLength_;
        ASSERT_EQ(::chdir(oldDir_.c_str()), 0);
    }

    // A missing file gives an empty optional, which differs from an empty file's empty string;
    // tests use this to check that a file is absent.
    std::optional<std::string> ReadClientFile(const std::string& relative) const {
        return dir_.ReadFile("client/" + relative);
    }
    void WriteClientFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        dir_.WriteFile("client/" + relative, Text(bytes));
    }
    // Every file below the temporary folder, relative to it.
    std::vector<std::string> AllFiles() const {
        // Folders are listed too, so a stray empty folder would also show up. Directory iteration
        // has no fixed order, hence the sort before lists are compared.
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
            files.push_back(std::filesystem::relative(entry.path(), dir_.Path()).string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    // Saves Bob's profile after `setup`, then rewrites his file with `change` applied to its
    // message.
    void WriteBobWith(const std::function<void(UserProfile&)>& setup,
                      const std::function<void(Message&)>& change) {
        {
            // The inner scope matters: the profile's destructor writes the file that is read just
            // below.
            UserProfile profile(u"Bob");
            setup(profile);
        }
        auto stored = ReadClientFile("Profiles/Bob.dat");
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on, so later
        // failures may follow from this one.
        ASSERT_TRUE(stored);
        Message message(0);
        ASSERT_TRUE(worldgen::DecodeProfileFile(Bytes(*stored), message));
        change(message);
        // Encoding the changed message again gives a well-formed file, so a refusal by the loader
        // comes from the changed value and not from broken framing.
        WriteClientFile("Profiles/Bob.dat", worldgen::EncodeProfileFile(message));
    }

    testsupport::TempDir dir_;
    std::string oldDir_;
    int oldMaxNameLength_ = 0;
};

// Replaces value 0 of an entry that the profile wrote.
void SetWord(Message& message, uint32_t type, const char16_t* key, uint32_t value) {
    // Works only on keys already in the file, so a misspelt key fails here and cannot pass for an
    // accepted value. Signed numbers are given by their bit pattern: -2 arrives as 0xFFFFFFFE.
    Message::ValueList* list = message.FindEntry(type, key, false);
    ASSERT_NE(list, nullptr) << std::string(key, key + std::char_traits<char16_t>::length(key));
    ASSERT_FALSE(list->empty());
    (*list)[0].w[0] = value;
}

// An entry without values reads as a missing key.
void DropKey(Message& message, uint32_t type, const char16_t* key) {
    // The entry itself stays in the message with an empty value list, so an AddString for the same
    // key afterwards supplies its first value.
    Message::ValueList* list = message.FindEntry(type, key, false);
    ASSERT_NE(list, nullptr);
    list->clear();
}

// Sets values that differ from the defaults, so that a field which is not saved or not loaded
// shows up. RoundTripRestoresEverythingButTheBindings applies it twice: once to write the file,
// once to build the expected arrays.
void ChangeEverything(UserProfile& p) {
    p.selShortcut = 7;
    p.doPK = 1;
    p.chatType = 2;
    p.maxWhisperHistorySize = 4;
    p.showWeaponArmor = p.repCheck = p.levelCheck = 1;
    p.showHelpTooltip = 0;
    p.openClose = 1;
    p.autoChat = 1;
    p.showMessageScroll = p.showWhisper = p.showShout = p.showMessage = 0;
    p.viewMode = 2;
    p.showChatShow = 0;
    p.showGroup = 1;
    p.alphaBlending = p.shadow = p.behindStatic = p.effect = 0;
    p.lighting = 1;
    p.sound = p.music = 0;
    p.soundVolume = 127;
    p.musicVolume = 5;
    // The longest text a macro holds here: 255 units at indexes 0 to 254 and the terminator at
    // 255.
    std::u16string macro(255, u'm');
    std::copy(macro.begin(), macro.end(), p.macros[9]);
    p.macros[9][255] = 0;
    // std::u16string::copy writes no terminator; these short texts end properly because the units
    // behind them in the fixed arrays are already zero.
    std::u16string(u"/dance").copy(p.macros[0], 6);
    std::u16string(u"Grief").copy(p.blockWhisper[19], 5);
    std::u16string(u"Ann").copy(p.friends[0], 3);
    p.SetShortcut(0, 0, 1, 42);
    p.SetShortcut(0, 9, 0, 255);
    p.mapPointNextID = 9;
    // The map key repeats the point's own ID, 3 and 8, which is how the points are looked up again
    // after loading.
    p.mapPoints[3] = {3, -2, {-5, 7}, u"well"};
    p.mapPoints[8] = {8, 300, {1, 2}, u""};
    p.AddWhisperHistory(u"Cid");
    // Added last, so it must come back at index 0 with Cid at index 1.
    p.AddWhisperHistory(u"Dee");
    // Read in order as key, modifier, auto-chat key and auto-chat modifier: the saved file is
    // later checked for 'K' as Key and 2 as AutoChatMod.
    p.bindings[kActionAttack] = {'K', 1, 'L', 2};
}

// Checks the values twice over: the bindings are looked up in the decoded file, as loading ignores
// them, and the rest is read from a second profile.
TEST_F(UserProfileTest, RoundTripRestoresEverythingButTheBindings) {
    { 
        UserProfile profile(u"Bob");
        EXPECT_EQ(UserProfile::Instance(), &profile);
        // True before anything has been written: it tells that the name can have a file, not that
        // one exists on disk.
        EXPECT_TRUE(profile.HasFile());
        ChangeEverything(profile);
    }
    EXPECT_EQ(UserProfile::Instance(), nullptr);

    // The bindings are in the file, only never read back.
    auto stored = ReadClientFile("Profiles/Bob.dat");
    ASSERT_TRUE(stored);
    Message message(0);
    ASSERT_TRUE(worldgen::DecodeProfileFile(Bytes(*stored), message));
    EXPECT_EQ(message.code, UserProfile::kMessageCode);
    uint8_t key = 0;
    uint16_t mod = 0;
    EXPECT_TRUE(message.GetUInt8(u"Key.Attack.Key", &key));
    EXPECT_TRUE(message.GetUInt16(u"Key.Attack.AutoChatMod", &mod));
    EXPECT_EQ(key, 'K');
    EXPECT_EQ(mod, 2);

    // Loads what the destructor above saved. Both profiles here read the same file, and the second
    // is then set again by ChangeEverything to give the arrays to compare with.
    UserProfile p(u"Bob");
    UserProfile expected(u"Bob");
    ChangeEverything(expected);
    EXPECT_EQ(p.selShortcut, 7);
    EXPECT_EQ(p.doPK, 1u);
    EXPECT_EQ(p.chatType, 2);
    EXPECT_EQ(p.maxWhisperHistorySize, 4);
    EXPECT_EQ(p.showWeaponArmor + p.repCheck + p.levelCheck, 3u);
    EXPECT_EQ(p.showHelpTooltip, 0u);
    EXPECT_EQ(p.openClose, 1);
    EXPECT_EQ(p.autoChat, 1u);
    EXPECT_EQ(p.showMessageScroll + p.showWhisper + p.showShout + p.showMessage, 0u);
    EXPECT_EQ(p.viewMode, 2);
    EXPECT_EQ(p.showChatShow, 0u);
    EXPECT_EQ(p.showGroup, 1u);
    EXPECT_EQ(p.alphaBlending + p.shadow + p.behindStatic + p.effect, 0u);
    EXPECT_EQ(p.lighting, 1u);
    EXPECT_EQ(p.sound + p.music, 0u);
    EXPECT_EQ(p.soundVolume, 127);
    EXPECT_EQ(p.musicVolume, 5);
    // Compares the whole arrays, including the units behind each terminator, so leftovers in the
    // unused part of a text would fail as well.
    EXPECT_EQ(0, std::memcmp(p.macros, expected.macros, sizeof p.macros));
    EXPECT_EQ(0, std::memcmp(p.blockWhisper, expected.blockWhisper, sizeof p.blockWhisper));
    EXPECT_EQ(0, std::memcmp(p.friends, expected.friends, sizeof p.friends));
    int32_t type = -1;
    uint8_t slot = 0;
    EXPECT_TRUE(p.GetShortcut(0, 0, &type, &slot));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(slot, 42);
    EXPECT_TRUE(p.GetShortcut(0, 9, &type, &slot));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(slot, 255);
    // A cell that was never set must come back as empty, not as type 0 with slot 0.
    EXPECT_FALSE(p.GetShortcut(0, 5, &type, &slot));
    EXPECT_EQ(p.mapPointNextID, 9u);
    // Checked before indexing, because operator[] on a map adds a missing entry and would hide a
    // lost point.
    ASSERT_EQ(p.mapPoints.size(), 2u);
    EXPECT_EQ(p.mapPoints[3].mapNumber, -2);
    EXPECT_EQ(p.mapPoints[3].pos, (Point{-5, 7}));
    EXPECT_EQ(std::u16string(p.mapPoints[3].desc), u"well");
    EXPECT_EQ(p.mapPoints[8].mapNumber, 300);
    ASSERT_EQ(p.GetWhisperHistoryCount(), 2);
    EXPECT_EQ(std::u16string(p.GetWhisperHistoryName(0)), u"Dee");
    EXPECT_EQ(std::u16string(p.GetWhisperHistoryName(1)), u"Cid");
    EXPECT_EQ(p.GetWhisperHistoryName(2), nullptr);
    // The defaults are in force again, although the file holds 'K' with modifier 1 and 'L' with
    // modifier 2.
    EXPECT_EQ(p.bindings[kActionAttack].key, 0x20);
    EXPECT_EQ(p.bindings[kActionAttack].autoChatMod, kActionModCtrl);
}

// The first bytes of the file are 'UPRO' raised by 0, 1, 2, 3; the shift wraps every 256.
TEST_F(UserProfileTest, FileBytesAreShiftedByTheirPosition) {
    { UserProfile profile(u"Bob"); }
    auto stored = ReadClientFile("Profiles/Bob.dat");
    ASSERT_TRUE(stored);
    ASSERT_GT(stored->size(), 4u);
    // Worked out: 'U' 0x55+0 = 0x55, 'P' 0x50+1 = 0x51, 'R' 0x52+2 = 0x54, 'O' 0x4F+3 = 0x52.
    EXPECT_EQ(stored->substr(0, 4), std::string("\x55\x51\x54\x52"));

    // 258 bytes reach past one full round of the shift. Index 255 gives 0x10+0xFF = 0x10F, kept as
    // 0x0F; index 256 starts again at shift 0; index 257 adds 1 to 0xFF and wraps to 0x00.
    std::vector<uint8_t> data(258, 0x10);
    data[257] = 0xFF;
    UserProfile::Scramble(data.data(), data.size());
    EXPECT_EQ(data[0], 0x10);
    EXPECT_EQ(data[1], 0x11);
    EXPECT_EQ(data[2], 0x12);
    EXPECT_EQ(data[255], 0x0F);
    EXPECT_EQ(data[256], 0x10);
    EXPECT_EQ(data[257], 0x00);
    UserProfile::Unscramble(data.data(), data.size());
    // Unscramble must undo both kinds of wrap, that of the shift and that of the byte, and give
    // the first data back exactly.
    EXPECT_EQ(data, [] { std::vector<uint8_t> v(258, 0x10); v[257] = 0xFF; return v; }());
}

// A profile file put together byte by byte from the record layout: big-endian numbers, names
// and texts in UTF-16 code units low byte first, each byte raised by its position.
class HandWrittenProfile {
public:
    // This and the other typed writers first call Entry, which announces exactly one value, and
    // must then append just that value. The number passed to Entry is the record's type tag.
    void Int32(const std::string& key, int32_t value) {
        Entry(1, key);
        U32(static_cast<uint32_t>(value));
    }
    void UInt32(const std::string& key, uint32_t value) {
        Entry(0, key);
        U32(value);
    }
    // The cast to unsigned before the shift keeps the two's complement bytes: -300 is 0xFED4 and
    // is written as FE D4.
    void Int16(const std::string& key, int16_t value) {
        Entry(3, key);
        body_.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
        body_.push_back(static_cast<uint8_t>(value));
    }
    void UInt8(const std::string& key, uint8_t value) {
        Entry(4, key);
        body_.push_back(value);
    }
    // Writes x before y. The reading test expects 12, -34 to come back as Point{-34, 12}, so the
    // members of Point stand in the other order.
    void PointXY(const std::string& key, int32_t x, int32_t y) {
        Entry(6, key);
        U32(static_cast<uint32_t>(x));
        U32(static_cast<uint32_t>(y));
    }
    // The length counts UTF-16 units, not bytes: "Bob" becomes 00 00 00 03, then 42 00 6F 00 62
    // 00.
    void Text(const std::string& key, const std::string& text) {
        Entry(10, key);
        U32(static_cast<uint32_t>(text.size()));
        Units(text);
    }
    // Leaves body_ unshifted and works on a copy, since the header in front moves each body byte
    // by 8 positions and the shift depends on the final position.
    std::vector<uint8_t> File() const {
        // Sized once: header, body, the final 0.
        std::vector<uint8_t> file(8 + body_.size() + 1, 0);
        const uint8_t head[8] = {'U', 'P', 'R', 'O', static_cast<uint8_t>(entries_ >> 24),
                                 static_cast<uint8_t>(entries_ >> 16), static_cast<uint8_t>(entries_ >> 8),
                                 static_cast<uint8_t>(entries_)};
        std::copy(std::begin(head), std::end(head), file.begin());
        std::copy(body_.begin(), body_.end(), file.begin() + 8);
        // Runs last and over the whole file, so the header and the closing 0 are shifted too. The
        // cast back to a byte drops the carry, as Scramble does.
        for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(file[i] + i % 256);
        return file;
    }

private:
    // Most significant byte first, through shifts of 24, 16, 8 and 0: 10 becomes 00 00 00 0A.
    void U32(uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) body_.push_back(static_cast<uint8_t>(v >> shift));
    }
    // Each character becomes its own byte and a zero high byte, which is right for ASCII only.
    void Units(const std::string& ascii) {
        for (char c : ascii) {
            body_.push_back(static_cast<uint8_t>(c));
            body_.push_back(0);
        }
    }
    // Writes the type, the key's length in units as a single byte, the key, and a value count of
    // 1. It also raises entries_, which File puts into the header, so records must not be added by
    // any other way.
    void Entry(uint32_t type, const std::string& key) {
        ++entries_;
        U32(type);
        body_.push_back(static_cast<uint8_t>(key.size()));
        Units(key);
        U32(1);
    }
    std::vector<uint8_t> body_;
    uint32_t entries_ = 0;
};

// Tests the loader against the layout itself, without the profile's own writer: a mistake made
// alike in saving and loading would pass a round trip but fail here. No binding keys are written,
// so the load must do without them.
TEST_F(UserProfileTest, ReadsAFileWrittenByHand) {
    HandWrittenProfile h;
    h.Text("Name", "Bob");
    h.Int32("Version", 2);
    h.Int32("ShortcutsRow", 0);
    h.Int32("SelShortcut", 9);
    // Any value other than 0 counts as on: this 5 must load as 1, as must the 200 given to
    // Game.ShowGroup below.
    h.Int32("DoPK", 5);
    h.Int32("ChatType", 3);
    h.Int32("MaxWhisperHistorySize", -1);
    for (const char* key : {"ShowWeaponArmor", "RepCheck", "LevelCheck", "Game.ShowHelpTooltip", "Game.AutoChat",
                            "Game.ShowMessageScroll", "Game.ShowWhisper", "Game.ShowShout", "Game.ShowMessage",
                            "Game.ShowChatShow", "Game.ShowGroup", "Graphics.AlphaBlending", "Graphics.Shadow",
                            "Graphics.BehindStatic", "Graphics.Effect", "Graphics.Lighting", "Sound.Sound",
                            "Sound.Music"}) {
        h.UInt8(key, std::string(key) == "Game.ShowGroup" ? 200 : 0);
    }
    h.Int32("Game.OpenClose", 0);
    h.Int32("Game.ViewMode", 1);
    h.UInt8("Sound.SoundVolume", 0);
    h.UInt8("Sound.MusicVolume", 127);
    // The numbered keys below are written even where their text is empty, because a missing one
    // would send the whole profile back to its defaults, as MissingKeyGivesDefaults shows for
    // Friend07.
    char key[64];
    for (int i = 0; i < 10; ++i) {
        std::snprintf(key, sizeof key, "Macro%02d", i);
        h.Text(key, i == 3 ? "hi there" : "");
    }
    for (int i = 0; i < 20; ++i) {
        std::snprintf(key, sizeof key, "BlockWhisper%02d", i);
        h.Text(key, i == 0 ? "Rude" : "");
        std::snprintf(key, sizeof key, "Friend%02d", i);
        h.Text(key, i == 19 ? "Pal" : "");
    }
    for (int column = 0; column < 10; ++column) {
        std::snprintf(key, sizeof key, "Shortcut.0.%d.IsValid", column);
        // Cells marked 0 need no Type or Slot entry; column 1 alone has them.
        h.UInt8(key, column == 1 ? 1 : 0);
    }
    h.Int32("Shortcut.0.1.Type", 1);
    h.UInt8("Shortcut.0.1.Slot", 9);
    // Above the largest signed 32-bit number, so it would come back wrong if it were limited to
    // the signed range.
    h.UInt32("MapPoint.NextID", 0x80000001u);
    h.Int32("MapPoint.Count", 1);
    h.UInt32("MapPoint0000000a.ID", 77);  // ignored: the index runs from 0
    // The digits in the key are the point's place in the list, while the ID is a separate value:
    // place 0 holds the point with ID 70000, and that ID becomes the map key.
    h.UInt32("MapPoint00000000.ID", 70000);
    h.Int16("MapPoint00000000.MapNumber", -300);
    h.PointXY("MapPoint00000000.Pos", 12, -34);
    h.Text("MapPoint00000000.Desc", "inn");
    h.Int32("WhisperHistorySize", 2);
    // The names are stored newest first, so loading must keep their order; adding them one after
    // another as new whispers would turn it round.
    h.Text("WhisperHistory00.Name", "Zed");
    h.Text("WhisperHistory01.Name", "Amy");
    WriteClientFile("Profiles/Bob.dat", h.File());

    UserProfile p(u"Bob");
    EXPECT_EQ(p.selShortcut, 9);
    EXPECT_EQ(p.doPK, 1u);
    EXPECT_EQ(p.chatType, 3);
    EXPECT_EQ(p.maxWhisperHistorySize, -1);
    EXPECT_EQ(p.showHelpTooltip + p.showShout + p.alphaBlending + p.sound + p.music + p.showChatShow, 0u);
    EXPECT_EQ(p.showGroup, 1u);
    EXPECT_EQ(p.openClose, 0);
    EXPECT_EQ(p.viewMode, 1);
    EXPECT_EQ(p.soundVolume, 0);
    EXPECT_EQ(p.musicVolume, 127);
    EXPECT_EQ(std::u16string(p.macros[3]), u"hi there");
    EXPECT_EQ(std::u16string(p.blockWhisper[0]), u"Rude");
    EXPECT_EQ(std::u16string(p.friends[19]), u"Pal");
    int32_t type = 0;
    uint8_t slot = 0;
    EXPECT_TRUE(p.GetShortcut(0, 1, &type, &slot));
    EXPECT_EQ(type, 1);
    EXPECT_EQ(slot, 9);
    EXPECT_EQ(p.mapPointNextID, 0x80000001u);
    ASSERT_EQ(p.mapPoints.count(70000), 1u);
    EXPECT_EQ(p.mapPoints[70000].mapNumber, -300);
    EXPECT_EQ(p.mapPoints[70000].pos, (Point{-34, 12}));
    EXPECT_EQ(std::u16string(p.mapPoints[70000].desc), u"inn");
    ASSERT_EQ(p.GetWhisperHistoryCount(), 2);
    EXPECT_EQ(std::u16string(p.GetWhisperHistoryName(0)), u"Zed");
    EXPECT_EQ(std::u16string(p.GetWhisperHistoryName(1)), u"Amy");
}

// Each case starts from a good file and spoils one thing. The load must then give up the other
// values as well, and must move the file away so that the save that follows does not destroy it.
TEST_F(UserProfileTest, OneBadValueGivesDefaultsAndKeepsTheFileAside) {
    struct Case {
        const char* what;
        uint32_t type;
        const char16_t* key;
        uint32_t value;
    };
    // With a key, the value replaces that entry's number. Without one, the type picks the damage:
    // kString swaps the owner's name, 0 changes the message code.
    const Case cases[] = {
        {"volume 128", Message::kUInt8, u"Sound.SoundVolume", 128},
        {"music volume 200", Message::kUInt8, u"Sound.MusicVolume", 200},
        {"view mode 3", Message::kInt32, u"Game.ViewMode", 3},
        {"chat type -2", Message::kInt32, u"ChatType", static_cast<uint32_t>(-2)},
        {"chat type 4", Message::kInt32, u"ChatType", 4},
        {"shortcut row 1", Message::kInt32, u"ShortcutsRow", 1},
        {"selected shortcut 10", Message::kInt32, u"SelShortcut", 10},
        {"open-close 4", Message::kInt32, u"Game.OpenClose", 4},
        {"shortcut type 2", Message::kInt32, u"Shortcut.0.3.Type", 2},
        {"foreign name", Message::kString, nullptr, 0},
        {"not a profile", 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the .bad file of the case before, so that the one found below can only come from
        // this case.
        std::filesystem::remove_all("Profiles");
        WriteBobWith(
            [](UserProfile& p) {
                // Neither value is a default, so a load that kept part of the file would show. The
                // shortcut also makes sure that Shortcut.0.3.Type exists for the case that changes
                // it.
                p.soundVolume = 9;
                p.SetShortcut(0, 3, 1, 5);
            },
            [&](Message& message) {
                if (c.key) {
                    SetWord(message, c.type, c.key, c.value);
                } else if (c.type == Message::kString) {
                    // The old name goes first, as AddString would otherwise leave "Bob" as the
                    // first value.
                    DropKey(message, Message::kString, u"Name");
                    message.AddString(u"Name", u"Alice");
                } else {
                    message.code = 'UPRX';
                }
            });
        // Taken before the profile loads, since loading moves the file away.
        const auto damaged = ReadClientFile("Profiles/Bob.dat");
        {
            UserProfile profile(u"Bob");
            EXPECT_EQ(profile.soundVolume, 63);
            int32_t type;
            uint8_t slot;
            EXPECT_FALSE(profile.GetShortcut(0, 3, &type, &slot));
            EXPECT_EQ(ReadClientFile("Profiles/Bob.dat.bad"), damaged);
            // Between the failed load and the next save there is no Bob.dat at all.
            EXPECT_FALSE(ReadClientFile("Profiles/Bob.dat"));
        }
        EXPECT_EQ(ReadClientFile("Profiles/Bob.dat.bad"), damaged);
        // Loads the defaults that the destructor above saved. That file is good, so the kept
        // damaged one must not be replaced by it.
        UserProfile again(u"Bob");
        EXPECT_EQ(again.soundVolume, 63);
        EXPECT_EQ(ReadClientFile("Profiles/Bob.dat.bad"), damaged);
    }
}

// With Version set to 1 the two missing keys take their defaults, 1 and 0, while the volume of 9
// stays. The setup stores the opposite of both defaults, so values that were still read would
// show.
TEST_F(UserProfileTest, VersionOneFileLacksTheNewerKeys) {
    WriteBobWith(
        [](UserProfile& p) {
            p.soundVolume = 9;
            p.showChatShow = 0;
            p.showGroup = 1;
        },
        [](Message& message) {
            SetWord(message, Message::kInt32, u"Version", 1);
            DropKey(message, Message::kUInt8, u"Game.ShowChatShow");
            DropKey(message, Message::kUInt8, u"Game.ShowGroup");
        });
    UserProfile profile(u"Bob");
    EXPECT_EQ(profile.soundVolume, 9);
    EXPECT_EQ(profile.showChatShow, 1u);
    EXPECT_EQ(profile.showGroup, 0u);
}

// With the version left as written, one absent key is enough to refuse the file: the stored volume
// of 9 gives way to 63.
TEST_F(UserProfileTest, MissingKeyGivesDefaults) {
    WriteBobWith([](UserProfile& p) { p.soundVolume = 9; },
                 [](Message& message) { DropKey(message, Message::kString, u"Friend07"); });
    UserProfile profile(u"Bob");
    EXPECT_EQ(profile.soundVolume, 63);
}

TEST_F(UserProfileTest, NamesAreCutToTheLanguageLimitOnLoad) {
    // Set before the load, as the limit applies when names are read: ten letters shrink to the
    // first six, and the profile is still accepted.
    MaxNameLength = 6;
    WriteBobWith([](UserProfile& p) { p.soundVolume = 9; },
                 [](Message& message) {
                     // No whisper was stored, so this key has no value yet and the size entry must
                     // be raised to 1 for it to be read. Friend00 does exist, as an empty text,
                     // and has to be dropped first.
                     message.AddString(u"WhisperHistory00.Name", u"Abcdefghij");
                     SetWord(message, Message::kInt32, u"WhisperHistorySize", 1);
                     DropKey(message, Message::kString, u"Friend00");
                     message.AddString(u"Friend00", u"Klmnopqrst");
                 });
    UserProfile profile(u"Bob");
    EXPECT_EQ(profile.soundVolume, 9);
    ASSERT_EQ(profile.GetWhisperHistoryCount(), 1);
    EXPECT_EQ(std::u16string(profile.GetWhisperHistoryName(0)), u"Abcdef");
    EXPECT_EQ(std::u16string(profile.friends[0]), u"Klmnop");
}

// Place 1 in the file holds the second point; giving it ID 1 makes it clash with the point at
// place 0. The later one is skipped, and the rest of the profile still loads.
TEST_F(UserProfileTest, RepeatedMapPointIdKeepsTheFirst) {
    WriteBobWith(
        [](UserProfile& p) {
            p.mapPoints[1] = {1, 10, {0, 0}, u"first"};
            p.mapPoints[2] = {2, 20, {0, 0}, u"second"};
        },
        [](Message& message) { SetWord(message, Message::kUInt32, u"MapPoint00000001.ID", 1); });
    UserProfile profile(u"Bob");
    ASSERT_EQ(profile.mapPoints.size(), 1u);
    EXPECT_EQ(std::u16string(profile.mapPoints[1].desc), u"first");
}

// An unusable name still gives a working profile in memory, but neither Save nor the destructor
// may write. The folder list must hold just "client", so not even the Profiles folder may be
// created.
TEST_F(UserProfileTest, UnsafeNamesNeverTouchTheDisk) {
    const char16_t* names[] = {
        u"../evil", u"a/b", u"a\\b", u"..", u"x..y", u"tab\tname", u"bell\x7F", u"c:d", u"a*", u"q?",
        u"\"x\"", u"<a>", u"a|b", u"", u"lone\xD800", u"\xDC00x",
    };
    for (const char16_t* badName : names) {
        SCOPED_TRACE(platform::ToUtf8(badName));
        EXPECT_FALSE(UserProfile::IsUsableFileName(badName));
        {
            UserProfile profile(badName);
            EXPECT_FALSE(profile.HasFile());
            profile.soundVolume = 1;
            profile.Save();
        }
        EXPECT_EQ(AllFiles(), std::vector<std::string>{"client"});
    }
    // Pins the length limit from both sides, 246 units accepted and 247 refused. The next name
    // shows that single dots, spaces, Hangul and a complete surrogate pair are fine, unlike ".."
    // or half a pair.
    std::u16string longest(246, u'n');
    EXPECT_TRUE(UserProfile::IsUsableFileName(longest));
    EXPECT_FALSE(UserProfile::IsUsableFileName(longest + u'n'));
    EXPECT_TRUE(UserProfile::IsUsableFileName(u"Bob.the \xAC00\xD83D\xDE00"));
}

// Names that differ only in case are two profiles with two files: Bob starts from defaults, saves
// to his own file, and leaves the bytes of bob.dat as they were.
TEST_F(UserProfileTest, OtherCaseFileIsNeitherLoadedNorTouched) {
    {
        UserProfile bob(u"bob");
        bob.soundVolume = 9;
    }
    const auto lower = ReadClientFile("Profiles/bob.dat");
    ASSERT_TRUE(lower);
    {
        UserProfile profile(u"Bob");
        EXPECT_EQ(profile.soundVolume, 63);
        profile.soundVolume = 100;
    }
    EXPECT_EQ(ReadClientFile("Profiles/bob.dat"), lower);
    EXPECT_TRUE(ReadClientFile("Profiles/Bob.dat"));
    EXPECT_FALSE(ReadClientFile("Profiles/bob.dat.bad"));
    UserProfile bob(u"bob");
    EXPECT_EQ(bob.soundVolume, 9);
}

// A save never writes into the old file: a second name for it keeps the old bytes, so a save
// cut short at any point leaves the old profile whole. A crash between writing the new file and
// the rename leaves a stray new file beside it, which changes nothing.
TEST_F(UserProfileTest, SaveNeverWritesIntoTheOldFile) {
    {
        UserProfile profile(u"Bob");
        profile.soundVolume = 10;
    }
    const auto old = ReadClientFile("Profiles/Bob.dat");
    ASSERT_TRUE(old);
    // A hard link names the same file data, so a write into Bob.dat itself would change old-bob
    // too. Replacing the file by a rename leaves the link with the old data.
    ASSERT_EQ(::link(dir_.Join("client/Profiles/Bob.dat").c_str(), dir_.Join("old-bob").c_str()), 0);
    WriteClientFile("Profiles/.Bob.dat.k3Jx9Q", std::vector<uint8_t>(old->begin(), old->begin() + 40));
    {
        UserProfile profile(u"Bob");
        EXPECT_EQ(profile.soundVolume, 10);
        profile.soundVolume = 20;
        profile.Save();
        EXPECT_EQ(dir_.ReadFile("old-bob"), old);
        EXPECT_NE(ReadClientFile("Profiles/Bob.dat"), old);
    }
    UserProfile profile(u"Bob");
    EXPECT_EQ(profile.soundVolume, 20);
    EXPECT_EQ(dir_.ReadFile("old-bob"), old);
}

// Covers files that cannot be decoded at all, unlike the single bad values above: cut short,
// empty, with impossible lengths or counts, or plain noise. Each must lead to defaults and be kept
// byte for byte.
TEST_F(UserProfileTest, DamagedFileGivesDefaultsAndIsKeptAside) {
    {
        UserProfile profile(u"Bob");
        profile.soundVolume = 9;
    }
    const std::vector<uint8_t> whole = Bytes(*ReadClientFile("Profiles/Bob.dat"));

    // A record of one text entry whose length claims nearly 2^32 units.
    std::vector<uint8_t> hostileText = {'U', 'P', 'R', 'O', 0, 0, 0, 1,  // code, one entry
                                        0, 0, 0, 10, 4, 'N', 0, 'a', 0, 'm', 0, 'e', 0,
                                        0, 0, 0, 1,                      // one value
                                        0xFF, 0xFF, 0xFF, 0xF0, 'B', 0};
    // Two billion entries announced, none there.
    std::vector<uint8_t> hostileCount = {'U', 'P', 'R', 'O', 0x7F, 0xFF, 0xFF, 0xFF, 0};
    // A name length above 63.
    std::vector<uint8_t> longName = {'U', 'P', 'R', 'O', 0, 0, 0, 1, 0, 0, 0, 1, 200, 'N', 0};
    // The three records are spelled out unshifted, so they are scrambled here; otherwise the
    // loader would see a wrong code and never get to the lengths they are meant to test.
    for (auto* bytes : {&hostileText, &hostileCount, &longName}) UserProfile::Scramble(bytes->data(), bytes->size());

    const std::vector<std::vector<uint8_t>> files = {
        std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2),
        std::vector<uint8_t>(whole.begin(), whole.end() - 2),
        {},
        hostileText,
        hostileCount,
        longName,
        std::vector<uint8_t>(5000, 0xA5),
    };
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        WriteClientFile("Profiles/Bob.dat", files[i]);
        {
            UserProfile profile(u"Bob");
            EXPECT_EQ(profile.soundVolume, 63);
            // The .bad file is not removed between the rounds, so this also checks that a newer
            // damaged file replaces the older one.
            EXPECT_EQ(ReadClientFile("Profiles/Bob.dat.bad"), Text(files[i]));
        }
        EXPECT_TRUE(ReadClientFile("Profiles/Bob.dat"));
    }
}

// Follows the list through its limit: index 0 is the newest name, and when the list is full the
// name at the end is dropped.
TEST_F(UserProfileTest, WhisperHistoryKeepsDistinctNamesUpToItsSize) {
    UserProfile profile(u"Bob");
    ASSERT_EQ(profile.maxWhisperHistorySize, 15);
    // Adds a to o, which leaves o at index 0 and a at index 14.
    for (int i = 0; i < 15; ++i) profile.AddWhisperHistory(std::u16string(1, u'a' + i).c_str());
    ASSERT_EQ(profile.GetWhisperHistoryCount(), 15);
    profile.AddWhisperHistory(u"c");  // already there: moves to the front, nothing dropped
    EXPECT_EQ(profile.GetWhisperHistoryCount(), 15);
    EXPECT_EQ(std::u16string(profile.GetWhisperHistoryName(0)), u"c");
    EXPECT_EQ(std::u16string(profile.GetWhisperHistoryName(14)), u"a");
    // The sixteenth distinct name pushes out a, so b becomes the last.
    profile.AddWhisperHistory(u"new");
    EXPECT_EQ(profile.GetWhisperHistoryCount(), 15);
    EXPECT_EQ(std::u16string(profile.GetWhisperHistoryName(0)), u"new");
    EXPECT_EQ(std::u16string(profile.GetWhisperHistoryName(14)), u"b");

    profile.AddWhisperHistory(std::u16string(300, u'z').c_str());
    EXPECT_EQ(std::u16string(profile.GetWhisperHistoryName(0)).size(), 255u);

    // Zero and negative sizes mean no limit: 40 distinct names are added and all 40 stay.
    for (int32_t size : {0, -3}) {
        profile.whisperHistory.clear();
        profile.maxWhisperHistorySize = size;
        for (int i = 0; i < 40; ++i) profile.AddWhisperHistory(std::u16string(1, u'A' + i).c_str());
        EXPECT_EQ(profile.GetWhisperHistoryCount(), 40);
    }
    // The list still holds 40 names from the loop, so a single add must cut it down to the size,
    // not just drop one.
    profile.maxWhisperHistorySize = 1;
    profile.AddWhisperHistory(u"only");
    EXPECT_EQ(profile.GetWhisperHistoryCount(), 1);
}

// Row 0 with columns 0 to 9 is the valid range; writes and clears elsewhere are ignored. The loop
// reads the whole row as well, to show that no stray write landed in a neighbouring cell.
TEST_F(UserProfileTest, ShortcutCellsOutsideTheRowAreEmpty) {
    UserProfile profile(u"Bob");
    int32_t type = 7;
    uint8_t slot = 7;
    profile.SetShortcut(1, 0, 1, 3);
    profile.SetShortcut(0, 10, 1, 3);
    profile.SetShortcut(0, -1, 1, 3);
    for (int column = -1; column <= 10; ++column) EXPECT_FALSE(profile.GetShortcut(0, column, &type, &slot));
    EXPECT_FALSE(profile.GetShortcut(1, 0, &type, &slot));
    profile.SetShortcut(0, 4, 1, 3);
    EXPECT_TRUE(profile.GetShortcut(0, 4, &type, &slot));
    profile.ClearShortcut(0, 4);
    profile.ClearShortcut(2, 4);
    EXPECT_FALSE(profile.GetShortcut(0, 4, &type, &slot));
    // A failed read leaves the outputs alone, so they still hold what the last successful one
    // returned.
    EXPECT_EQ(type, 1);
    EXPECT_EQ(slot, 3);
}

// Builds the key event of a table row; events own memory and are never copied.
struct Key {
    // The member order matters, as the table rows fill them by position: {0x20, 0, 1} is a held
    // key, and a fourth value changes the kind.
    uint8_t key;
    uint8_t modifiers;
    uint32_t repeat = 0;
    uint8_t kind = EventKind::KeyDown;

    Event Build() const {
        Event event(kind);
        event.key = key;
        event.modifiers = modifiers;
        event.repeat = repeat;
        return event;
    }
};

// A row matches only if key and modifiers both agree exactly: 'Z' with Ctrl opens the chat input,
// with Ctrl and Shift it does nothing. The auto-chat flag selects the other set of bindings, so
// '1' with Ctrl is an emotion without it and a shortcut with it.
TEST_F(UserProfileTest, KeyEventsFindTheirActions) {
    UserProfile profile(u"Bob");
    constexpr uint8_t kAlt = kActionModAlt, kCtrl = kActionModCtrl, kShift = kActionModShift;
    struct Case {
        int32_t autoChat;
        Key key;
        int32_t action;
    };
    const Case cases[] = {
        {0, {0x20, 0}, kActionAttack},
        {0, {0x20, 0, 1}, kActionAttack},  // Attack repeats
        {1, {0x20, kCtrl}, kActionAttack},
        {1, {0x20, 0}, -1},
        {0, {'Z', kCtrl}, kActionChatInput},
        {0, {'Z', kCtrl, 1}, -1},  // held: toggles once
        {0, {'Z', kCtrl | kShift}, -1},
        {0, {0x65, kAlt}, kActionEmoticon1 + 4},  // keypad 5 is the digit 5
        {0, {'5', kAlt}, kActionEmoticon1 + 4},
        {0, {0x60, 0}, kActionShortcutBar1 + 9},
        {1, {'1', kCtrl}, kActionShortcutBar1},
        {0, {'1', kCtrl}, kActionEmotion1},
        {0, {0x1B, 0}, kActionCloseAllDialogOrQuit},
        {0, {0x1B, kCtrl}, kActionCloseAllDialog},
        {0, {0xBD, kAlt}, 56},
        {1, {0x2D, kAlt}, 56},
        {0, {0x72, 0}, 59},
        {0, {0x20, 0, 0, EventKind::KeyUp}, -1},
        {0, {'Q', 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.key.key) << " mod " << int(c.key.modifiers));
        const Event event = c.key.Build();
        EXPECT_EQ(profile.FindKeyAction(c.autoChat, &event), c.action);
    }
    // A null event gives the same answer as a key without an action.
    EXPECT_EQ(profile.FindKeyAction(0, nullptr), -1);
    const Event esc = Key{0x1B, kCtrl}.Build();
    EXPECT_TRUE(profile.IsKeyOfAction(0, kActionCloseAllDialog, &esc));
    // kActionCount lies one past the last action, so the check must refuse it and not look up a
    // binding for it.
    EXPECT_FALSE(profile.IsKeyOfAction(0, kActionCount, &esc));
}

}  // namespace

namespace {

// Uses a clock moved by hand. The heap must exist before the profile, which sets its timer while
// being constructed: 1000 + 300000 gives 301000.
TEST_F(UserProfileTest, AutosaveEveryFiveMinutes) {
    uint32_t now = 1000;
    TimerHeap timers;
    timers.SetClock([&] { return now; });
    {
        UserProfile profile(u"Bob");
        EXPECT_EQ(timers.GetCount(), 1u);
        EXPECT_EQ(timers.GetNextDue(), 301000u);
        profile.soundVolume = 17;
        // The assignment moves the clock along with the firing time, so a timer set while firing
        // counts from the new time. One millisecond early, nothing may be saved.
        timers.Fire(now = 300999);
        EXPECT_FALSE(ReadClientFile("Profiles/Bob.dat"));
        timers.Fire(now = 301000);
        auto saved = ReadClientFile("Profiles/Bob.dat");
        ASSERT_TRUE(saved);
        EXPECT_EQ(timers.GetCount(), 1u);
        // The timer is set anew after each autosave: 301000 + 300000.
        EXPECT_EQ(timers.GetNextDue(), 601000u);
        profile.OnTimer('XXXX', 0, 0);  // not the autosave: nothing is saved
        EXPECT_EQ(timers.GetCount(), 1u);
        profile.soundVolume = 18;
        profile.OnTimer('XXXX', 0, 0);
        EXPECT_EQ(ReadClientFile("Profiles/Bob.dat"), saved);
    }
    // The profile's destruction cancels its pending timer, so the heap cannot call a dead
    // receiver.
    EXPECT_EQ(timers.GetCount(), 0u);
    UserProfile profile(u"Bob");
    // The autosave stored 17 and the foreign timer call saved nothing, so 18 can only come from
    // the save in the destructor.
    EXPECT_EQ(profile.soundVolume, 18);
}

}  // namespace
