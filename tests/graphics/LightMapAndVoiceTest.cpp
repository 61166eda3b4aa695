/*
 * Checks the starting state of light maps and the light image, and that the peer-to-peer and voice
 * classes report failure for each operation tried.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphics/LightMap.h"
#include "graphics/P2P.h"
#include "graphics/PixelMode.h"
#include "platform/Voice.h"

namespace {

TEST(LightMapTest, MadeAndDeletedRepeatedlyWithItsCellGrid) {
    for (int i = 0; i < 50; ++i) {
        auto map = std::make_unique<LightMap>(19, 21);
        // Each map column gives six cells across and each row four down: 19 * 6 = 114 and 21 * 4 =
        // 84.
        EXPECT_EQ(map->GetCellColumns(), 114);
        EXPECT_EQ(map->GetCellRows(), 84);
        EXPECT_NE(map->GetCells(), nullptr);
        EXPECT_EQ(map->GetLightCount(), 0);
    }
}

TEST(LightMapTest, LightImageIsScreenSizedColourKeyWithoutRuns) {
    // The mode is set before the image is built, since the fill colour expected below is the 565
    // colour key.
    PixelModeScope scope(PixelMode::Rgb565);
    LightMapImage image;
    EXPECT_EQ(image.GetWidth(), 800);
    EXPECT_EQ(image.GetHeight(), 600);
    EXPECT_EQ(image.GetRowTable(), nullptr);
    EXPECT_EQ(image.GetPixels()[0], 0xF81F);
    EXPECT_TRUE(image.IsTransparentAt(10, 10));
}

TEST(P2PTest, NoTransportSoNoVoiceAndEveryOperationFails) {
    EXPECT_EQ(P2P::IsDirectPlayAvailable(), 0u);
    // Probing must not change the answer, so it is asked before and after.
    P2P::TestCapabilities();
    EXPECT_EQ(P2P::IsDirectPlayAvailable(), 0u);
    EXPECT_EQ(P2PVoice::IsVoiceAvailable(), 0u);
    EXPECT_EQ(P2PVoice::GetVoiceMode(), 0u);
    P2P plain(u"Ann");
    EXPECT_EQ(plain.Host(), platform::kVoiceFailed);
    EXPECT_EQ(plain.Connect(u"host"), platform::kVoiceFailed);
    P2PVoice voice(u"Bob");
    EXPECT_EQ(voice.Host(), platform::kVoiceFailed);
    EXPECT_EQ(voice.Connect(u"host"), platform::kVoiceFailed);
    // A null host name has to end in the same failure code as a real one.
    EXPECT_EQ(voice.Connect(nullptr), platform::kVoiceFailed);
    EXPECT_TRUE(voice.IsKindOf(&P2P::classRecord));
}

}  // namespace
