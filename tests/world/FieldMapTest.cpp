// Moving through an exit: which names play a transition video and which answer at once, the
// messages that change nothing, and the video pane's one answer however it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Event.h"
#include "app/UITrace.h"
#include "graphics/VideoPlayer.h"
#include "net/NetServices.h"
#include "net/packets/SFieldMapPacket.h"
#include "tests/world/MapScreenFixture.h"
#include "world/MapFadeImage.h"
#include "world/MapTransVideo.h"

namespace {

uint32_t videoNow = 0;
uint32_t VideoClock() { return videoNow; }

using Bytes = std::vector<uint8_t>;

// The answer to an exit whose last three values are 2, 16 and 300: the type, two filler bytes
// and three u16, high byte first.
const Bytes kReady{63, 0, 0, 0, 2, 0, 16, 0x01, 0x2C};

class FieldMap : public MapScreen {
protected:
    FieldMap() {
        // Delivered messages are freed through the network layer.
        NetLink::Install(&net_);
        KeepSentBytes();
        VideoPlayer::SetClock(&VideoClock);
        UITrace::Enable(true);
    }
    ~FieldMap() override {
        UITrace::Enable(false);
        VideoPlayer::SetClock(nullptr);
        NetLink::Uninstall(&net_);
    }

    static SFieldMapPacket* Exits(const char16_t* name, size_t n) {
        auto* packet = new SFieldMapPacket();
        packet->mapName = name;
        for (size_t i = 0; i < n; ++i) {
            SFieldMapPacket::Exit exit;
            exit.x = 5;
            exit.y = 6;
            exit.name = u"Old Cave";
            exit.targetX = 2;
            exit.targetY = 16;
            exit.value = 300;
            packet->exits.push_back(exit);
        }
        return packet;
    }
    bool Deliver(SPacket* packet) {
        Event event(EventKind::NetworkData);
        event.packet.reset(packet);
        return map_->OnPacketEvent(&event);
    }
    // Plays the pane's video to its end, a frame every 70 ms.
    void PlayToTheEnd(MapTransVideo& video) {
        for (int frame = 0; frame < 100 && !video.IsFinished(); ++frame) {
            videoNow += 70;
            video.Draw(0, 0);
        }
    }
    static Event Key(uint8_t kind, uint8_t key) {
        Event event(kind);
        event.key = key;
        return event;
    }

    NetServices net_;
};

TEST_F(FieldMap, OnlyVideoAndThreeDigitsPlaysAVideoAndOnlyOneExitMovesThePlayer) {
    struct Case {
        const char16_t* name;
        size_t exits;
        // The video entry played, -1 for an answer at once, -2 for nothing at all.
        int video;
    };
    const Case cases[] = {{u"Video005", 1, 5},  {u"Video007", 1, 7},  {u"Video5", 1, -1},  {u"VideoABC", 1, -1},
                          {u"Video0051", 1, -1}, {u"Video05a", 1, -1}, {u"Old Cave", 1, -1}, {u"Video007", 0, -2},
                          {u"Old Cave", 2, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.name)) + " with " + std::to_string(c.exits));
        map_.reset();
        map_ = std::make_unique<MapPane>(0x0100007F, 7000);
        EnterMap(1, Tile(20, 16));
        UITrace::Take();
        sent_.clear();
        EXPECT_TRUE(Deliver(Exits(c.name, c.exits)));
        const std::vector<std::string> trace = UITrace::Take();
        if (c.video >= 0) {
            EXPECT_EQ(trace, std::vector<std::string>{"video started " + std::to_string(c.video)});
            EXPECT_TRUE(sent_.empty());
        } else {
            EXPECT_TRUE(trace.empty());
            EXPECT_EQ(sent_, (c.video == -1 ? std::vector<Bytes>{kReady} : std::vector<Bytes>{}));
        }
        EXPECT_EQ(map_->IsLoadingMap(), c.video != -2);
        // At once the last picture stays behind, faded out.
        EXPECT_EQ(map_->GetFadeImage() != nullptr, c.video == -1);
        // A video still playing goes with the map screen, unanswered.
        map_.reset();
        bin_.Flush();
        EXPECT_EQ(sent_.size(), c.video == -1 ? 1u : 0u);
    }
}

TEST_F(FieldMap, TheVideoAnswersOnceWhetherItEndsEscIsPressedOrBothInOneFrame) {
    enum class End { Played, Escape, EscapeThenEnd, EndThenEscape };
    for (End end : {End::Played, End::Escape, End::EscapeThenEnd, End::EndThenEscape}) {
        SCOPED_TRACE(static_cast<int>(end));
        sent_.clear();
        UITrace::Take();
        auto* video = new MapTransVideo(7, 2, 16, 300);
        EXPECT_TRUE(video->IsRegistered());
        EXPECT_EQ(video->GetLayer(), MapTransVideo::kLayer);
        // Other keys and the mouse are taken and change nothing.
        Event other = Key(EventKind::KeyDown, 13), up = Key(EventKind::KeyUp, MapTransVideo::kEscape),
              click(EventKind::LeftButtonUp);
        EXPECT_TRUE(video->OnKeyEvent(&other));
        EXPECT_TRUE(video->OnKeyEvent(&up));
        EXPECT_TRUE(video->OnMouseEvent(&click));
        videoNow += 70;
        video->Draw(0, 0);
        EXPECT_TRUE(sent_.empty());

        Event escape = Key(EventKind::KeyDown, MapTransVideo::kEscape);
        switch (end) {
        case End::Played: PlayToTheEnd(*video); break;
        case End::Escape: EXPECT_TRUE(video->OnKeyEvent(&escape)); break;
        case End::EscapeThenEnd:
            videoNow += 10000;
            video->OnKeyEvent(&escape);
            video->Draw(0, 0);
            break;
        case End::EndThenEscape:
            PlayToTheEnd(*video);
            video->OnKeyEvent(&escape);
            break;
        }
        EXPECT_EQ(sent_, std::vector<Bytes>{kReady});
        EXPECT_FALSE(video->IsRegistered());
        EXPECT_EQ(UITrace::Take(), (std::vector<std::string>{"video started 7", "video finished"}));
        bin_.Flush();
    }
}

TEST_F(FieldMap, TheVideoIsDrawnCentredOnTheScreen) {
    // Entry 3 is 240 x 180: its corner lands 280 right of and 210 below the screen's.
    MapTransVideo video(3, 0, 0, 0);
    SmallDepthCanvas canvas(800, 600);
    canvas.Create(0);
    Canvas* previous = Canvas::SetCurrent(&canvas);
    videoNow += 70;
    video.Draw(0, 0);
    Canvas::SetCurrent(previous);
    const VideoPlayer* player = video.GetVideo();
    ASSERT_EQ(player->GetWidth(), 240);
    auto at = [&](int y, int x) { return canvas.GetPixels()[y * canvas.GetPitch() + x]; };
    auto own = [&](int y, int x) { return player->GetPixels()[y * player->GetPitch() + x]; };
    for (const auto& [y, x] : {std::pair{0, 0}, {179, 239}, {90, 120}}) EXPECT_EQ(at(210 + y, 280 + x), own(y, x));
    EXPECT_EQ(at(209, 279), 0);
    EXPECT_EQ(at(390, 520), 0);
    EXPECT_TRUE(sent_.empty());
}

}  // namespace
