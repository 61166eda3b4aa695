// Characters walking the server's paths on the pane manager's clock, with the generated
// character sprites (a walk action is four elements of 120 ms: 480 ms a step at speed 100).
// Each case is a short script of messages, waits and what must hold after them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/UITrace.h"
#include "graphics/Canvas.h"
#include "net/packets/SMoveHumanAckPacket.h"
#include "net/packets/SMovePathPacket.h"
#include "tests/world/MapScreenFixture.h"
#include "world/HumanObject.h"

namespace {

// A character whose tiles say what the test wants, and who remembers the tile effects it set off.
class Walker : public HumanObject {
public:
    // The id 77 is also the one in the path packets and in the trace lines expected below; the
    // speed of 100 gives the step of 480 ms.
    Walker(uint32_t direction, int32_t x, int32_t y)
        : HumanObject(HumanLook{}, 0, 0, 0, direction, 77, u"walker", 100, x, y) {}
    void ReadTileProps(const Point& tile, MoveStep& out) const override {
        const auto found = props.find({tile.x, tile.y});
        // A tile the script has not described gives a default MoveStep, so it is plain ground. The
        // whole of out is replaced, and nothing from an earlier tile remains.
        out = found == props.end() ? MoveStep{} : found->second;
    }
    // Only notes the effect, in the order of the calls, so a script can check both when it started
    // and how often.
    void StartTileEffect(uint16_t effect) override { effects.push_back(effect); }

    // Keyed by x, then y, while a Point holds y first.
    std::map<std::pair<int32_t, int32_t>, MoveStep> props;
    std::vector<uint16_t> effects;
};

int32_t DirectionCode(const std::string& name) {
    static const char* const kNames[] = {"N", "E", "S", "W", "NE", "SE", "SW", "NW"};
    // The position in the table is the direction's number, so the order of the names must not
    // change.
    for (int32_t d = 0; d < 8; ++d)
        if (name == kNames[d]) return d;
    return 15;  // no direction
}

// "E2,S0" as packed run bytes (direction in the high half, count in the low); "-" none.
std::vector<uint8_t> Runs(const std::string& text) {
    std::vector<uint8_t> runs;
    if (text == "-") return runs;
    std::stringstream in(text);
    std::string run;
    while (std::getline(in, run, ',')) {
        size_t digits = run.find_first_of("0123456789");
        // E2 becomes 0x12 and S0 becomes 0x20. The count has to fit in four bits, or it would
        // spill into the direction, and each run needs a digit, since substr throws without one.
        runs.push_back(static_cast<uint8_t>(DirectionCode(run.substr(0, digits)) << 4 | std::stoi(run.substr(digits))));
    }
    return runs;
}

class Walking : public MapScreen {
protected:
    // The offset command draws the walker, which needs a current canvas. The destructor puts the
    // old one back before the member canvas is destroyed.
    Walking() : canvas_(64, 64) {
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
    }
    ~Walking() override { Canvas::SetCurrent(previous_); }

    // Runs the script: commands separated by ';'.
    //   path SX SY RUNS EX EY [F1 F2]   the server's path (facings 0 and 0 unless given)
    //   ack X Y                         the server acknowledges a tile
    //   wait MS                         the clock moves on, 10 ms a tick
    //   tile X Y FLAGS GLIDE WALK EFFECT  the properties walking reads on that tile
    //   at X Y, faces D, walks ACTION, glides, held, stands, fast, normal, offset X Y, effects E...
    void Run(Walker& walker, const std::string& script, const std::string& what) {
        std::stringstream steps(script);
        std::string line;
        while (std::getline(steps, line, ';')) {
            std::stringstream in(line);
            std::string op;
            in >> op;
            // Names the case and the command in every failure, as all commands share the same few
            // checks.
            const std::string where = what + ", at \"" + line + "\"";
            Point tile;
            // Read before the command acts, so a command that checks the tile sees the result of
            // those before it.
            walker.GetTile(tile);
            if (op == "path") {
                SMovePathPacket packet;
                packet.objectId = 77;
                std::string runs;
                int f1 = 0, f2 = 0;
                in >> packet.path.startX >> packet.path.startY >> runs >> packet.path.endX >> packet.path.endY;
                // The two facings count only as a pair: if either is absent, both are 0.
                if (!(in >> f1 >> f2)) f1 = f2 = 0;
                packet.path.directions = Runs(runs);
                packet.path.startValue = static_cast<uint8_t>(f1);
                packet.path.endValue = static_cast<uint8_t>(f2);
                walker.SetMovePath(packet);
            } else if (op == "ack") {
                SMoveHumanAckPacket packet;
                in >> packet.value1 >> packet.value2;
                walker.ConfirmStep(packet);
            } else if (op == "wait") {
                int ms = 0;
                in >> ms;
                // Moves in whole ticks, so a wait that is not a multiple of 10 is rounded up: 475
                // would move the clock 480 ms.
                for (int t = 0; t < ms; t += 10) Advance(10);
            } else if (op == "tile") {
                int x, y;
                uint32_t flags, glide, walk, effect;
                in >> x >> y >> flags >> glide >> walk >> effect;
                MoveStep& props = walker.props[{x, y}];
                props.flags = flags;
                // The glide count goes into the low byte and the walking byte into the one above
                // it.
                props.argument = glide | walk << 8;
                // The effect number is split: its low byte goes into the high half of word and its
                // high byte into byte. 513 is 0x0201, which gives 0x0100 and 2, and the walker has
                // to put them together again as 513.
                props.word = static_cast<uint16_t>((effect & 0xFF) << 8);
                props.byte = static_cast<uint8_t>(effect >> 8);
            } else if (op == "at") {
                int x, y;
                in >> x >> y;
                EXPECT_EQ(tile, (Point{y, x})) << where;
                Point pixels;
                walker.GetPosition(pixels);
                // Tiles are 48 x 32 pixels, so tile (3, 3) has its centre at x 168, y 112. During
                // a walking step both tile and position stay on the tile being left until the step
                // ends.
                EXPECT_EQ(pixels, (Point{y * 32 + 16, x * 48 + 24})) << where << ": on the tile's centre";
            } else if (op == "faces") {
                uint32_t d;
                in >> d;
                EXPECT_EQ(walker.GetDirection(), d) << where;
            } else if (op == "walks") {
                int32_t action;
                in >> action;
                EXPECT_TRUE(walker.IsStepping()) << where;
                EXPECT_EQ(walker.GetPlayingAction(), action) << where;
                EXPECT_FALSE(walker.IsWaitingForConfirmation()) << where;
            } else if (op == "glides") {
                EXPECT_TRUE(walker.IsGliding()) << where;
                EXPECT_EQ(walker.GetPlayingAction(), -1) << where << ": no action while gliding";
            } else if (op == "held") {
                // Held means that path remains or may follow but the server's word is awaited; a
                // character that merely stands waits for nothing.
                EXPECT_TRUE(walker.IsWaitingForConfirmation()) << where;
                EXPECT_FALSE(walker.IsStepping()) << where;
            } else if (op == "stands") {
                EXPECT_FALSE(walker.IsWaitingForConfirmation()) << where;
                EXPECT_FALSE(walker.IsStepping()) << where;
                EXPECT_FALSE(walker.IsWalking()) << where;
            } else if (op == "fast" || op == "normal") {
                // Only the step time is compared here. In the scripts a tile takes 480 ms either
                // way.
                EXPECT_DOUBLE_EQ(walker.GetStepTime(false), op == "fast" ? 0.7 : 0.8) << where;
            } else if (op == "offset") {
                int x, y;
                in >> x >> y;
                walker.Draw(0, 0);
                EXPECT_EQ(walker.GetGlideOffset(), (Point{y, x})) << where;
            } else if (op == "effects") {
                std::vector<uint16_t> expected;
                // The list is every effect since the walker was made, not since the last check;
                // the bare command expects none.
                for (uint16_t e; in >> e;) expected.push_back(e);
                EXPECT_EQ(walker.effects, expected) << where;
            } else if (!op.empty()) {
                ADD_FAILURE() << "unknown step " << where;
            }
        }
    }

    SmallDepthCanvas canvas_;
    Canvas* previous_ = nullptr;
};

}  // namespace

// Walk actions facing E: 17 (first half), 715 (second half); facing S: 18 and 716.
TEST_F(Walking, TheServersPathsAsTheyArrive) {
    // Take E2,S2 from (2, 3): the tiles are (3, 3), (4, 3), (4, 4) and (4, 5). After 960 ms the
    // walker holds on the turn at (4, 3). An acknowledgement of (4, 3) frees it only if it came
    // before the turn was reached; later it takes (4, 4). Without a further one it holds again at
    // (4, 5), while an early acknowledgement of (4, 5) lets it finish and stand.
    struct Case {
        const char* what;
        // The halves alternate across turns and across a new path taken up in mid-step, but start
        // again with the first half after a hold at a path's end. Gliding does not count: 17
        // before the slide is followed by 715 after it. Halfway through a glide the offset is half
        // a tile, 24 of 48 pixels. A walking byte of 50 means half the pace, so the step takes 960
        // ms.
        const char* script;
    } cases[] = {
        {"two steps alternate the halves of the walk cycle",
         "path 2 3 E2 4 3; at 2 3; walks 17; faces 1; normal; wait 470; at 2 3; wait 10; at 3 3; walks 715;"
         "wait 480; at 4 3; held"},
        {"a turn holds on the first run's last tile; its own acknowledgement then changes nothing",
         "path 2 3 E2,S2 4 5; wait 960; at 4 3; held; ack 4 3; held; wait 500; at 4 3; held;"
         "ack 4 4; walks 18; wait 480; at 4 4; walks 716; wait 480; at 4 5; held"},
        {"an acknowledgement of the turn before it is reached lets the walk through",
         "path 2 3 E2,S2 4 5; wait 100; ack 4 3; wait 860; at 4 3; walks 18; wait 960; at 4 5; held"},
        {"an acknowledgement of the last tile lets the whole path through",
         "path 2 3 E2,S2 4 5; ack 4 5; wait 1920; at 4 5; stands; faces 2"},
        {"a path ending on the tile being walked to stops there, facing its second value",
         "path 2 3 E3 5 3; wait 100; path 1 1 E1 3 3 0 6; at 3 3; stands; faces 6; wait 1000; at 3 3; stands"},
        {"a path starting and ending on one tile stops a walking character at once, facing its first value",
         "path 2 3 E3 5 3; wait 600; at 3 3; walks 715; path 4 3 - 4 3 7 5; at 4 3; stands; faces 7;"
         "wait 1000; at 4 3; stands"},
        {"two tiles off the path's start: the connecting steps first, with the shorter steps",
         "path 4 3 E2 6 3; fast; walks 17; wait 480; at 3 3; wait 480; at 4 3; walks 17; fast; wait 960; at 6 3;"
         "held; normal"},
        {"a run byte of count 0 is one step, which holds",
         "path 2 3 E0,S0 3 4; wait 480; at 3 3; held; ack 3 3; held; ack 3 4; walks 716; wait 480; at 3 4; stands"},
        {"a path without runs stops on its end, facing its second value (decided)",
         "path 2 3 - 6 8 1 3; at 6 8; stands; faces 3"},
        {"a new path while walking goes on from the step in progress",
         "path 2 3 E3 5 3; wait 100; path 3 3 S2 3 5; wait 370; at 2 3; wait 10; at 3 3; walks 716; wait 480;"
         "at 3 4; wait 480; at 3 5; held"},
        {"a new path behind the step in progress is cut to the steps after it",
         "path 2 3 E3 5 3; wait 100; path 1 3 E4 5 3; wait 380; at 3 3; walks 715; wait 960; at 5 3; held"},
        {"a held character walks a new path from where it stands",
         "path 2 3 E1 3 3; wait 480; at 3 3; held; path 3 3 S1 3 4; walks 18; wait 480; at 3 4; held"},
        {"a slow tile halves the pace",
         "tile 2 3 4 0 50 0; path 2 3 E1 3 3; wait 950; at 2 3; wait 10; at 3 3; held"},
        {"a slow tile whose walking byte is 0 keeps the normal pace (mended)",
         "tile 2 3 4 0 0 0; path 2 3 E1 3 3; wait 480; at 3 3; held"},
        {"a walking byte without its flag does nothing",
         "tile 2 3 0 0 50 0; path 2 3 E1 3 3; wait 480; at 3 3; held"},
        {"a sliding tile glides its count of steps, then the walk goes on",
         "tile 3 3 2 2 0 0; path 2 3 E4 6 3; wait 480; at 3 3; glides; offset 0 0; wait 240; offset 24 0;"
         "wait 240; at 4 3; glides; wait 480; at 5 3; walks 715; wait 480; at 6 3; held"},
        {"a tile effect starts as the character steps on",
         "tile 3 3 256 0 0 513; path 2 3 E2 4 3; wait 470; effects; wait 10; effects 513; wait 480; effects 513"},
    };
    for (const Case& c : cases) {
        // A new walker for each case, on tile (2, 3) facing S, so that tile properties, effects
        // and the half of the walk cycle do not carry over.
        Walker walker(2, 2, 3);
        Run(walker, c.script, c.what);
        walker.Dispose();
    }
}

// Hostile values: runs without a direction and facings outside 0..7 are refused, the rest walks.
TEST_F(Walking, BadPathValuesAreSkipped) {
    Walker walker(2, 2, 3);
    // The path starts and ends on one tile, so its first value would be the new facing. 200 is no
    // direction, and the walker keeps facing E from its step.
    Run(walker, "path 2 3 E1 3 3; wait 480; held; path 3 3 - 3 3 200 0; faces 1; at 3 3", "a bad facing");
    SMovePathPacket packet;
    // 0xF2 is direction 15 with a count of 2 and is passed over; 0x21 is one step S, which leads
    // from (3, 3) to the path's end at (3, 4).
    packet.path = {3, 3, 0, {0xF2, 0x21}, 3, 4, 0};
    walker.SetMovePath(packet);
    Run(walker, "walks 18; wait 480; at 3 4; held", "a run without a direction");
    walker.Dispose();
}

// The UI trace tells each tile a walker enters, so screen tests can follow it.
TEST_F(Walking, EachTileEnteredIsTraced) {
    UITrace::Enable(true);
    UITrace::Take();
    Walker walker(2, 2, 3);
    // The early acknowledgement of (3, 4) lets the walker through the turn without a hold, so both
    // steps are done in 960 ms.
    Run(walker, "path 2 3 E1,S1 3 4; ack 3 4; wait 960; at 3 4", "traced");
    // The whole trace is compared, so the tile the walker starts on must give no line, and each
    // entered tile exactly one.
    EXPECT_EQ(UITrace::Take(), (std::vector<std::string>{"tile 77 3 3", "tile 77 3 4"}));
    walker.Dispose();
    UITrace::Enable(false);
}
