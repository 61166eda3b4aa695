// The client with the map screen over map 1 of the test world, the view placed on the spawn tile
// with the player's tile at its centre. It walks the view five tiles east and five back, each
// step gliding over 300 ms before the one-tile scroll, as the player's steps will. Between the
// stages it prints "Placed", "East" and "Back" and waits for the file "go" in the folder $OUT
// (which it removes), so that a test can take a picture of each stage. Then it leaves for map 2
// as a map change does: the town fades out, the screen stays black while the cave loads
// ("Loading"), and the cave fades in around its spawn ("Cave").
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/StartupTrace.h"
#include "app/TimerReceiver.h"
#include "client/ClientMain.h"
#include "tests/drivers/DriverApp.h"
#include "tools/worldgen/lib/TestWorld.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"
#include "world/MapPane.h"

namespace {

using driver::PrintLine;

constexpr uint32_t kStepTimer = 'Mdst';
constexpr uint32_t kStepMs = 300;
constexpr uint32_t kPollMs = 50;
constexpr uint32_t kSettleMs = 250;
constexpr int kSteps = 5;
constexpr int kSettleTicks = 4;

class MapDriver : public TimerReceiver {
public:
    MapDriver() {
        if (Cursor* cursor = Cursor::Instance()) cursor->Show(false);
        const worldgen::WorldMap* town = worldgen::FindTestWorldMap(1);
        map_ = std::make_unique<MapPane>(0x0100007F, 0);
        map_->LoadMap(town->number, town->name.c_str());
        Place(1);
        Wait(kSettleMs);
    }
    ~MapDriver() override {
        if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(this, -1, false, 0, false, 0);
    }

    // Stages: 0 placed, 1 waiting, 2 east, 3 settling, 4 waiting, 5 back, 6 settling, 7 waiting,
    // 8 loading, 9 waiting, 10 in the cave. Each stage line comes a while after the stage's last
    // change, so that frames showing it have been presented.
    void OnTimer(uint32_t, uint32_t, uint32_t) override {
        switch (stage_) {
            case 0:
                // The settling time may run out before the first frame (a slow start): a few
                // frame ticks more, each of which draws, before the picture is taken.
                if (++settleTicks_ < kSettleTicks) return Wait(kPollMs);
                return Announce("Placed");
            case 1:
            case 4:
                if (!Go()) return Wait(kPollMs);
                step_ = 0;
                ++stage_;
                return Step();
            case 2:
            case 5:
                map_->ScrollView(stage_ == 2 ? 1 : 3);
                if (++step_ < kSteps) return Step();
                ++stage_;
                return Wait(kSettleMs);
            case 3:
                return Announce("East");
            case 6:
                return Announce("Back");
            case 7:
                if (!Go()) return Wait(kPollMs);
                map_->Fade(false, true);
                if (Cursor* cursor = Cursor::Instance()) cursor->Show(false);
                map_->LoadMap(2, u"Old Cave");
                ++stage_;
                return Wait(kSettleMs);
            case 8:
                return Announce("Loading");
            case 9:
                if (!Go()) return Wait(kPollMs);
                Place(2);
                map_->Fade(true, true);
                // The fade shows the pointer again; the pictures are of the map alone.
                if (Cursor* cursor = Cursor::Instance()) cursor->Show(false);
                ++stage_;
                return Wait(kSettleMs);
            case 10:
                return Announce("Cave");
            default:
                break;
        }
    }

private:
    // The view on the map's spawn tile, the player's tile at the view's centre.
    void Place(uint16_t number) {
        const worldgen::WorldMap* map = worldgen::FindTestWorldMap(number);
        Point spawn, anchor;
        map_->SetUserPosition(MakePoint(spawn, map->spawn.x, map->spawn.y), MakePoint(anchor, 8, 9));
    }
    void Wait(uint32_t ms) { PaneMan::Instance()->SetTimer(this, kStepTimer, ms, 0, 0); }
    // The world glides the other way than the player walks, then the view scrolls.
    void Step() {
        map_->StartViewSlide(stage_ == 2 ? 3 : 1, kStepMs);
        Wait(kStepMs);
    }
    void Announce(const char* line) {
        PrintLine(line);
        ++stage_;
        Wait(kPollMs);
    }
    static bool Go() {
        const char* out = std::getenv("OUT");
        if (!out) return true;
        const std::filesystem::path go = std::filesystem::path(out) / "go";
        std::error_code error;
        return std::filesystem::remove(go, error);
    }

    std::unique_ptr<MapPane> map_;
    int stage_ = 0;
    int step_ = 0;
    int settleTicks_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    StartupTrace::SetListener(driver::PrintStep);
    return ClientMain<driver::AppWith<MapDriver, false>>(argc, argv);
}
