/*
 * Exercises the application object without a real game: how it derives its name and version texts,
 * and how its main loop ends. The loop tests watch a counter that the loop calls once a frame, and
 * differ in where the end comes from: a request made before Run, a quit message in the queue, or a
 * request from inside a tick. The fixture builds a new application for each of them, so a quit
 * request does not carry over.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/Application.h"
#include "app/PaneManLink.h"
#include "platform/Window.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ExeName, TakesTheFileNameOfTheProgramFromTheCommandLine) {
    // Longer than the 259 units examined. In the first long case "/", 250 letters and "/" use up
    // 252, which leaves 7 for "morvai_"; in the second the cut comes before the next slash, so 258
    // letters are the name.
    const std::u16string longFolder(300, u'a');
    struct Case {
        std::u16string commandLine;
        std::u16string name;
    } cases[] = {
        {u"\"C:\\Program Files\\Zemko\\Morvai.exe\" HWAccel", u"Morvai.exe"},
        {u"\"/opt/the game/morvai\" 10.0.0.1 7000", u"morvai"},
        {u"C:\\Games\\Morvai.exe SecondaryMonitor", u"Morvai.exe"},
        {u"/usr/local/games/morvai", u"morvai"},
        {u"./morvai HWAccel", u"morvai"},
        {u"morvai", u"morvai"},
        {u"C:\\mixed/dir\\client.exe", u"client.exe"},
        // A quote in the arguments does not stretch an unquoted program path.
        {u"morvai \"quoted argument\"", u"morvai"},
        // An unclosed quote runs to the end.
        {u"\"/opt/x y/morvai", u"morvai"},
        {u"", u""},
        // Only the first 259 units are examined: the name is cut there.
        {u"/" + longFolder.substr(0, 250) + u"/morvai_client_name", u"morvai_"},
        {u"/" + longFolder + u"/morvai", longFolder.substr(0, 258)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Application::ExeNameFromCommandLine(c.commandLine), c.name)
            << std::string(c.commandLine.begin(), c.commandLine.end());
    }
}

TEST(Version, ComesFromTheProductVersion) {
    // The build's product version is 1.0.2.0.
    EXPECT_EQ(Application::GetVersion(), 102);
    EXPECT_EQ(Application::GetBuildNumber(), 0);
    char16_t text[32];
    Application::GetVersionText(text, 32);
    EXPECT_EQ(std::u16string(text), u"Vers. 1.02");
    // A short buffer gets a cut, terminated text.
    Application::GetVersionText(text, 6);
    // The size counts the terminator: six units hold the five of "Vers." and the closing zero.
    EXPECT_EQ(std::u16string(text), u"Vers.");
}

// Counts the frame ticks of the main loop.
class TickCounter : public PaneManLink {
public:
    // The tests do not hand the counter to the application; constructing the PaneManLink base is
    // enough for the loop to find it.
    void Tick() override { ++ticks; }
    void HandleEvent(Event*) override {}
    int ticks = 0;
};

class ApplicationFixture : public ::testing::Test {
protected:
    // Declared before app_, so the temporary folders are in place before the application is
    // constructed and remain until it is destroyed.
    testsupport::IsolatedXdg xdg_;
    Application app_{nullptr, u"Zemko", u"Morvai"};
};

TEST_F(ApplicationFixture, NamesAndFolders) {
    EXPECT_EQ(Application::Instance(), &app_);
    EXPECT_EQ(app_.GetOSKind(), 0);
    EXPECT_FALSE(app_.IsQuitting());
    EXPECT_FALSE(app_.IsActive());
    EXPECT_EQ(app_.GetElapsedTime(), 0u);
    char16_t buffer[64];
    app_.GetCompanyName(buffer, 64);
    EXPECT_EQ(std::u16string(buffer), u"Zemko");
    app_.GetProductName(buffer, 64);
    EXPECT_EQ(std::u16string(buffer), u"Morvai");
    app_.GetDataDirectory(buffer, 64);
    EXPECT_EQ(std::u16string(buffer), u"\\.");
}

TEST_F(ApplicationFixture, AQuitRequestedBeforeTheLoopEndsItAtItsFirstWait) {
    TickCounter ticks;
    app_.RequestQuit();
    EXPECT_TRUE(app_.IsQuitting());
    app_.Run();
    // The request was made before Run, so the loop has to see it ahead of its first frame; a
    // request that Run forgot would leave this test hanging.
    EXPECT_EQ(ticks.ticks, 0);
    // The quit event resets itself: a second loop runs until the next request.
    EXPECT_TRUE(app_.IsQuitting());
}

TEST_F(ApplicationFixture, AQuitMessageEndsTheLoopWithoutAFrameTick) {
    ASSERT_TRUE(platform::RegisterWindowClass(nullptr));
    TickCounter ticks;
    // An ordinary message is queued ahead of the quit, and the loop must get past both before a
    // frame is due.
    ASSERT_TRUE(platform::PostMessage(platform::WM_USER + 7, 1, 2));
    platform::PostQuitMessage();
    app_.Run();
    EXPECT_EQ(ticks.ticks, 0);
    platform::UnregisterWindowClass();
}

TEST_F(ApplicationFixture, TheLoopTicksOnEveryPassUntilTheQuitRequest) {
    struct QuitAfterTicks : TickCounter {
        void Tick() override {
            // The request comes in the middle of the third tick: that tick finishes and a fourth
            // must not start, so the count is exactly 3.
            if (++ticks == 3) Application::Instance()->RequestQuit();
        }
    } ticks;
    app_.Run();
    EXPECT_EQ(ticks.ticks, 3);
    // The time was 0 before the loop, as NamesAndFolders checks; running the loop moves it on.
    EXPECT_GT(app_.GetElapsedTime(), 0u);
}

}  // namespace
