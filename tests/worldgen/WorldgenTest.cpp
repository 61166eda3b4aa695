// The generated client folder is one the client accepts: every archive of the slot table opens,
// the size check passes, the string table and the server list read back, and the output is the
// same every time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/DATFile.h"
#include "app/DATFileContainer.h"
#include "app/DATFilePool.h"
#include "app/LanguageMan.h"
#include "app/RegistryConfig.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "graphics/YPFImages.h"
#include "net/MultiServerInfo.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tools/worldgen/lib/CharacterContent.h"
#include "tools/worldgen/lib/GameServers.h"
#include "ui/dialogs/SkinMan.h"

namespace fs = std::filesystem;

namespace {

// Puts a linked copy of the prebuilt world in a temporary folder, makes that the current
// directory, and loads its files through the client's own classes. Archive and skin names are
// relative, so they resolve only while a test stands in that folder. Two tests also start the
// generator as a separate process, finding it from the test program's place in the build tree. The
// current directory and the code page belong to the whole process, so the fixture sets both again
// after each test.
fs::path BuildFolder() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

// The quotes keep paths with spaces whole in the shell. The result is the raw status from
// std::system, not an exit code, so callers should only compare it with 0.
int Generate(const fs::path& out) {
    const std::string command = "'" + (BuildFolder() / "tools" / "worldgen").string() + "' '" + out.string() + "'";
    return std::system(command.c_str());
}

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, so a
// missing counterpart shows up as a difference from any non-empty file.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class GeneratedWorld : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = fs::path(dir_.Join("world"));
        ASSERT_TRUE(testsupport::LinkWorld(world_.string()));
        previous_ = fs::current_path();
        fs::current_path(world_);
    }
    // Leaves the folder first, since dir_ is destroyed only after this has run.
    void TearDown() override {
        fs::current_path(previous_);
        UniAPI::SetCurrentCodePage(437);
    }
    testsupport::TempDir dir_;
    fs::path world_;
    fs::path previous_;
};

}  // namespace

// A mistyped command writes nothing: an option where the folder belongs was once taken as the
// folder's name, and a port that is not a number as port 0.
TEST_F(GeneratedWorld, AMistypedCommandWritesNoWorld) {
    struct Case {
        std::string arguments;
        int status;
    };
    // Asking for help succeeds with 0, while a usage error gives 2. Port 70000 is a number, but
    // above 65535, the largest a port can be.
    const Case cases[] = {{"--help", 0}, {"-h", 0}, {"--port 7000", 2}, {"out --port abc", 2},
                          {"out --port 70000", 2}, {"out --port", 2}, {"out --colour 3", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The generator runs inside the temporary folder, so a wrongly created "out" or "--help"
        // would land there and be found below. The cd happens in the shell and leaves the test's
        // own directory alone.
        const std::string command = "cd '" + dir_.Join("") + "' && '" + (BuildFolder() / "tools" / "worldgen").string() +
                                    "' " + c.arguments + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, in which exit code 2 appears as 512 on Linux, so it
        // has to be unpacked before it is compared.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_FALSE(fs::exists(dir_.Join("out"))) << "a world was written";
        // Catches the option itself being used as a folder name.
        EXPECT_FALSE(fs::exists(dir_.Join("--help")));
    }
}

TEST_F(GeneratedWorld, EveryArchiveOpensAndTheSizesMatch) {
    // The DATFile objects and the size check below are given slot numbers or nothing at all, never
    // this pool, so it has to stay alive with its archives open until the test ends.
    DATFilePool pool;
    for (const DATFilePool::SlotFile& file : DATFilePool::SlotTable())
        ASSERT_TRUE(pool.Open(file.slot, file.name, file.mapped)) << platform::ToUtf8(file.name);
    // The skin is not part of the slot table and needs its own slot.
    ASSERT_TRUE(pool.Open(DATFilePool::kSkinSlot, u"Skins\\Default.skn", false));

    LanguageMan english(1);
    // An empty text means that no size was wrong.
    EXPECT_EQ(DATFilePool::CheckSizes(english.GetString(92)), u"");
    // Comparing the first character with 0 tells whether the string has any text.
    for (int number : {0, 9, 92, 486, 487}) EXPECT_NE(english.GetString(number)[0], 0) << number;

    DATFile cursor;
    cursor.OpenByName(0, u"Cursor.ypf");
    EXPECT_TRUE(cursor.IsOpen());
    DATFile sizes;
    sizes.OpenByIndex(0, DATFilePool::kSizeListEntry);
    EXPECT_GT(sizes.GetSize(), 2);
    // The sprite test fetches the cursor as entry 2, so the name and the index must keep pointing
    // at the same entry.
    EXPECT_EQ(pool.Get(0)->FindEntry(u"Cursor.ypf"), 2);

    RegistryConfig config(u"Zemko", u"Morvai");
    config.LoadServerList();
    ASSERT_EQ(config.GetServers().size(), 1u);
    // The first and last bytes are those of the loopback address: the generated list leads to a
    // server on the same machine.
    EXPECT_EQ(config.GetServers()[0].address[0], 127);
    EXPECT_EQ(config.GetServers()[0].address[3], 1);
}

TEST_F(GeneratedWorld, EveryLanguageHasItsTitle) {
    DATFilePool pool;
    ASSERT_TRUE(pool.Open(0, u"Basic.dat", false));
    // Ordered by language index, so the position of a title is also the number given to
    // LanguageMan.
    const std::u16string titles[] = {u"모르바이", u"Morvai", u"モルヴァイ", u"莫爾瓦伊"};
    for (int index = 0; index < 4; ++index) {
        LanguageMan language(index);
        EXPECT_EQ(std::u16string(language.GetString(0)), titles[index]);
        EXPECT_NE(language.GetString(92)[0], 0);
        // A character that the code page in use cannot hold would not survive the way there and
        // back.
        EXPECT_EQ(UniAPI::FromCodePage(UniAPI::ToCodePage(titles[index])), titles[index]);
    }
}

// The build wrote the world once; a second run must give the same bytes.
TEST_F(GeneratedWorld, OutputIsDeterministic) {
    // Lies beside the world folder, not inside it, so the walk below does not come across the
    // second copy.
    const fs::path again = fs::path(dir_.Join("again"));
    ASSERT_EQ(Generate(again), 0);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(world_)) {
        // The check follows symbolic links, so a linked archive counts as a file; directories are
        // passed over.
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), world_);
        EXPECT_EQ(Contents(entry.path()), Contents(again / relative)) << relative;
    }
    // Beside the archives: the default skin, the logo picture, the game-server list, the help
    // page and map 1's page.
    EXPECT_EQ(files, DATFilePool::SlotTable().size() + 5);
    EXPECT_TRUE(fs::is_regular_file(world_ / "Help" / "index.html"));
    EXPECT_TRUE(fs::is_regular_file(world_ / "world" / "00001.html"));
    EXPECT_FALSE(fs::exists(world_ / "world" / "00002.html"));
}

TEST_F(GeneratedWorld, TheServerListIsTheTestServersForItsPort) {
    MultiServerInfo list(platform::FromUtf8(world_.string()));
    ASSERT_TRUE(list.Load());
    // The expected names and terms come from the generator's own library, so they follow a change
    // made there. The port has to be the one the world was built with, which is 7000.
    const worldgen::GameServerSet servers = worldgen::TestGameServers(7000);
    ASSERT_EQ(list.GetCount(), servers.servers.size());
    EXPECT_EQ(list.Find(0)->port, 7000);
    EXPECT_EQ(list.Find(1)->name, servers.servers[1].name);
    EXPECT_EQ(list.Find(1)->terms, servers.terms);
}

TEST_F(GeneratedWorld, SpritesLoadThroughTheImageLibrary) {
    DATFilePool pool;
    for (const DATFilePool::SlotFile& file : DATFilePool::SlotTable())
        ASSERT_TRUE(pool.Open(file.slot, file.name, file.mapped)) << platform::ToUtf8(file.name);
    // Declared before the library and therefore destroyed after it; the same order is kept in the
    // tests below.
    ImagePool store([] { return 0u; });
    ImageLib lib;
    YPFImages* cursor = lib.GetImages(0, 2);
    ASSERT_NE(cursor, nullptr);
    EXPECT_GE(cursor->GetStateCount(0), 7);
    Image* arrow = lib.GetFrameImage(YPFObject(0, 2, 0), 0);
    ASSERT_NE(arrow, nullptr);
    // The arrow's top left pixel must be solid.
    EXPECT_FALSE(arrow->IsTransparentAt(0, 0));
    for (uint32_t slot = 10; slot <= 12; ++slot) {
        YPFImages* effects = lib.GetImages(slot, 0);
        ASSERT_NE(effects, nullptr);
        EXPECT_EQ(effects->GetObjectCount(), 4) << slot;
        EXPECT_NE(lib.GetActionElemImage(YPFObject(slot, 0, 0), 0, 0), nullptr);
    }
    // The generated bodies have a draw order per frame; the others an empty table.
    for (auto [slot, size] : {std::pair{14, worldgen::BuildDrawOrderTable().size()}, {105, size_t{4}}}) {
        DATFile orders;
        orders.OpenByIndex(slot, 0);
        EXPECT_EQ(orders.GetSize(), static_cast<int32_t>(size)) << slot;
    }
}

TEST_F(GeneratedWorld, AlertSpritesAndTheDefaultSkinLoad) {
    DATFilePool pool;
    ASSERT_TRUE(pool.Open(0, u"Basic.dat", false));
    ImagePool store([] { return 0u; });
    ImageLib lib;
    // Alert buttons (entry 0: two objects, entry 4: three) have four looks; the alert frame and
    // the speech balloons' two frames (entry 20) nine pieces.
    struct Case {
        uint32_t entry;
        int objects;
        int frames;
    };
    for (const Case& c : {Case{0, 2, 4}, Case{1, 1, 9}, Case{4, 3, 4}, Case{20, 2, 9}}) {
        YPFImages* images = lib.GetImages(0, c.entry);
        ASSERT_NE(images, nullptr) << c.entry;
        ASSERT_EQ(images->GetObjectCount(), c.objects) << c.entry;
        // Frames count from 0, so entry 4, with four looks, must have frame 3 and nothing at frame
        // 4. Asking for both pins the exact number without a separate count.
        for (uint16_t o = 0; o < c.objects; ++o) {
            EXPECT_NE(lib.GetFrameImage(YPFObject(0, c.entry, o), c.frames - 1), nullptr) << c.entry;
            EXPECT_EQ(lib.GetFrameImage(YPFObject(0, c.entry, o), c.frames), nullptr) << c.entry;
        }
    }
    SkinMan skins(SkinMan::kDefaultPath, u"");
    for (int32_t kind = 0; kind < SkinLayout::kDialogCount; ++kind) EXPECT_EQ(skins.GetDialogEntry(kind).valid, 1u);
    for (int32_t h = 0; h < SkinLayout::kHolderCount; ++h) EXPECT_EQ(skins.GetHolderEntry(h).valid, 1u);
    // The front end's holders draw a full-screen frame; the in-game ones none, so the map shows.
    for (int32_t h = 0; h < SkinLayout::kHolderCount; ++h) {
        // This list has to change together with the skin whenever a holder gains or loses its
        // full-screen frame.
        const bool frontEnd = h == 0 || h == 1 || h == 7 || h == 17 || h == 18;
        EXPECT_EQ(lib.GetFrameImage(skins.GetHolderEntry(h).image, 0) != nullptr, frontEnd) << "holder " << h;
    }
    // Every control image of the front-end kinds is in the skin.
    for (int32_t kind : {0, 1, 11, 12, 13, 14, 27, 28}) {
        const SkinDialogEntry& entry = skins.GetDialogEntry(kind);
        for (const SkinControlEntry& c : entry.controls) {
            // Only controls of these three types are required to have an image; the others are
            // passed over.
            if (c.type == 0 || c.type == 4 || c.type == 8) {
                EXPECT_NE(lib.GetFrameImage(c.image, 0), nullptr) << kind << " " << c.image.object;
            }
        }
    }
}

TEST_F(GeneratedWorld, TheDefaultScrollBarSpriteIsBasicEntry22) {
    DATFilePool pool;
    ASSERT_TRUE(pool.Open(0, u"Basic.dat", false));
    // The number in the file name and the entry's index have to agree, because the image library
    // is asked for the sprite by index.
    EXPECT_EQ(pool.Get(0)->FindEntry(u"Sprite22ScrollBar.ypf"), 22);
    ImagePool store([] { return 0u; });
    ImageLib lib;
    YPFImages* bar = lib.GetImages(0, 22);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetFrameCount(0), 8);
    const YPFObject sprite(0, 22, 0);
    for (int frame = 0; frame < 8; ++frame) {
        Rect box;
        // Fatal on failure, because the box is used right after it. For a 16 x 16 frame the opaque
        // pixel tested below is (8, 8).
        ASSERT_TRUE(lib.GetFrameRect(sprite, frame, box)) << frame;
        EXPECT_LE(box.Width(), 16) << frame;
        Image* image = lib.GetFrameImage(sprite, frame);
        ASSERT_NE(image, nullptr) << frame;
        EXPECT_FALSE(image->IsTransparentAt(box.Width() / 2, box.Height() / 2)) << frame;
    }
    // The arrows and the thumb stand out from the dark track: compare their middles.
    const auto middle = [&](int frame) {
        Image* image = lib.GetFrameImage(sprite, frame);
        // Takes the pixel at half height in column 1, close to the left edge: with height 16 and
        // pitch 16 that is index 8 * 16 + 1 = 129. The raw pixel values are enough to tell two
        // colours apart.
        return image->GetPixels()[image->GetHeight() / 2 * image->GetPitch() + 1];
    };
    EXPECT_NE(middle(3), middle(2));
    EXPECT_NE(middle(3), middle(4));
    EXPECT_NE(middle(7), middle(2));
}
