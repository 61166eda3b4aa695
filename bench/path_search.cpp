// The click-to-move search on grid maps in the text format of the usual grid path-finding sets
// ("type octile", "height", "width", "map", rows of '.' and '@'; scenario lines "bucket map width
// height start-x start-y goal-x goal-y optimal-length"). Scenarios are generated (open ground,
// 10, 20 and 30 per cent random blocks, rooms with doors, a maze, tiles taken by living objects)
// and also read from map and scenario files given on the command line; each one is cut to one
// 19 x 21 view, as the search never looks further. Peers in the same run: a textbook A* (binary
// heap, octile distance, a plain walkability array) and a breadth-first search.
// Targets: the search on average at least as fast as the textbook A* (vs_astar <= 1); the worst
// scenario (an unreachable goal, the nearest-tile scan over the whole view) under 25 µs. The
// search's ordering does not promise shortest paths: extra_length_pct is how much longer its
// paths are than the optimum (octile length), extra_steps_pct than the fewest steps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "world/PathGrid.h"

namespace {

constexpr int32_t kW = PathGrid::kColumns;
constexpr int32_t kH = PathGrid::kRows;
constexpr int32_t kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int32_t kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};

struct GridMap {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> open;  // row by row
    bool Open(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height && open[static_cast<size_t>(y) * width + x];
    }
};

// One search inside a 19 x 21 view: the view's walkable tiles, start and goal in view tiles.
struct Scenario {
    std::string set;
    std::vector<uint8_t> open = std::vector<uint8_t>(static_cast<size_t>(kW) * kH, 0);
    Point start;
    Point goal;
};

// '.', 'G' and 'S' can be walked on; '@', 'O', 'T' and 'W' cannot.
bool ParseMap(std::istream& in, GridMap& out) {
    std::string word;
    int32_t height = -1, width = -1;
    while (in >> word && word != "map") {
        if (word == "height") in >> height;
        else if (word == "width") in >> width;
        else if (word == "type") in >> word;
    }
    if (word != "map" || height <= 0 || width <= 0 || height > 100000 || width > 100000) return false;
    out.width = width;
    out.height = height;
    out.open.assign(static_cast<size_t>(width) * height, 0);
    std::string row;
    for (int32_t y = 0; y < height; ++y) {
        if (!(in >> row)) return false;
        for (int32_t x = 0; x < width && x < static_cast<int32_t>(row.size()); ++x) {
            const char c = row[static_cast<size_t>(x)];
            out.open[static_cast<size_t>(y) * width + x] = c == '.' || c == 'G' || c == 'S';
        }
    }
    return true;
}

std::string MapText(const GridMap& map) {
    std::ostringstream text;
    text << "type octile\nheight " << map.height << "\nwidth " << map.width << "\nmap\n";
    for (int32_t y = 0; y < map.height; ++y) {
        for (int32_t x = 0; x < map.width; ++x) text << (map.Open(x, y) ? '.' : '@');
        text << '\n';
    }
    return text.str();
}

// The view around start and goal: false when they lie too far apart for one view.
bool CutView(const GridMap& map, const std::string& set, Point start, Point goal, Scenario& out) {
    if (std::abs(start.x - goal.x) >= kW || std::abs(start.y - goal.y) >= kH) return false;
    if (!map.Open(start.x, start.y)) return false;
    const int32_t left = std::min(start.x, goal.x) - (kW - 1 - std::abs(start.x - goal.x)) / 2;
    const int32_t top = std::min(start.y, goal.y) - (kH - 1 - std::abs(start.y - goal.y)) / 2;
    out.set = set;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) out.open[static_cast<size_t>(y) * kW + x] = map.Open(left + x, top + y);
    out.start = Point{start.y - top, start.x - left};
    out.goal = Point{goal.y - top, goal.x - left};
    return true;
}

// Generated maps are one view each, written out and read back in the text format.
GridMap Generate(const std::string& kind, std::mt19937& random) {
    GridMap map;
    map.width = kW;
    map.height = kH;
    map.open.assign(static_cast<size_t>(kW) * kH, 1);
    auto set = [&map](int32_t x, int32_t y, bool open) { map.open[static_cast<size_t>(y) * kW + x] = open; };
    if (kind.rfind("random", 0) == 0 || kind == "living") {
        const int percent = kind == "living" ? 8 : std::stoi(kind.substr(6));
        for (int32_t i = 0; i < kW * kH; ++i)
            if (static_cast<int>(random() % 100) < percent) map.open[static_cast<size_t>(i)] = 0;
    } else if (kind == "rooms") {
        for (int32_t x = 0; x < kW; ++x)
            for (int32_t y : {6, 13}) set(x, y, false);
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x : {6, 12}) set(x, y, false);
        // One door in each wall piece between two rooms.
        for (int32_t y : {6, 13})
            for (int32_t x0 : {0, 7, 13}) set(x0 + static_cast<int32_t>(random() % 5), y, true);
        for (int32_t x : {6, 12})
            for (int32_t y0 : {0, 7, 14}) set(x, y0 + static_cast<int32_t>(random() % 5), true);
    } else if (kind == "maze") {
        // Cells on even tiles, walls between them opened by a depth-first walk.
        std::fill(map.open.begin(), map.open.end(), 0);
        std::vector<Point> stack{Point{0, 0}};
        set(0, 0, true);
        while (!stack.empty()) {
            const Point c = stack.back();
            std::vector<int> ways;
            for (int d = 0; d < 4; ++d) {
                const int32_t x = c.x + 2 * kDx[d], y = c.y + 2 * kDy[d];
                if (x >= 0 && y >= 0 && x < kW && y < kH && !map.Open(x, y)) ways.push_back(d);
            }
            if (ways.empty()) {
                stack.pop_back();
                continue;
            }
            const int d = ways[random() % ways.size()];
            set(c.x + kDx[d], c.y + kDy[d], true);
            set(c.x + 2 * kDx[d], c.y + 2 * kDy[d], true);
            stack.push_back(Point{c.y + 2 * kDy[d], c.x + 2 * kDx[d]});
        }
    }
    GridMap read;
    std::istringstream text(MapText(map));
    ParseMap(text, read);
    return read;
}

std::vector<Scenario> GeneratedScenarios() {
    std::vector<Scenario> out;
    std::mt19937 random(20261215);
    for (const char* kind : {"open", "random10", "random20", "random30", "rooms", "maze", "living"}) {
        for (int n = 0; n < 8; ++n) {
            const GridMap map = Generate(kind, random);
            for (int k = 0; k < 8; ++k) {
                Point start{static_cast<int32_t>(random() % kH), static_cast<int32_t>(random() % kW)};
                Point goal{static_cast<int32_t>(random() % kH), static_cast<int32_t>(random() % kW)};
                if (std::string(kind) == "maze") {
                    start.x &= ~1, start.y &= ~1, goal.x &= ~1, goal.y &= ~1;
                }
                GridMap placed = map;
                placed.open[static_cast<size_t>(start.y) * kW + start.x] = 1;
                // A living object stands on the goal: never reached, the walk ends beside it.
                if (std::string(kind) == "living") placed.open[static_cast<size_t>(goal.y) * kW + goal.x] = 0;
                Scenario s;
                if (CutView(placed, kind, start, goal, s)) out.push_back(s);
            }
        }
    }
    return out;
}

// Map and scenario files from the command line; a scenario names its map file (relative to the
// scenario file's folder, or as given).
void ReadFiles(const std::vector<std::string>& files, std::vector<Scenario>& out) {
    std::map<std::string, GridMap> maps;
    auto load = [&maps](const std::string& path) -> const GridMap* {
        auto it = maps.find(path);
        if (it != maps.end()) return &it->second;
        std::ifstream in(path);
        GridMap map;
        if (!in || !ParseMap(in, map)) return nullptr;
        return &(maps[path] = std::move(map));
    };
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::string line;
        const std::string folder = file.find('/') == std::string::npos ? "" : file.substr(0, file.rfind('/') + 1);
        size_t taken = 0, skipped = 0;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            int bucket = 0, w = 0, h = 0;
            std::string name;
            Point start, goal;
            double optimal = 0;
            if (!(fields >> bucket >> name >> w >> h >> start.x >> start.y >> goal.x >> goal.y >> optimal)) continue;
            const GridMap* map = load(folder + name);
            if (!map) map = load(name);
            Scenario s;
            if (map && CutView(*map, file, start, goal, s)) {
                out.push_back(s);
                ++taken;
            } else {
                ++skipped;
            }
        }
        std::printf("%s: %zu scenarios in one view, %zu left out\n", file.c_str(), taken, skipped);
    }
}

std::vector<Scenario>& Scenarios() {
    static std::vector<Scenario> all = GeneratedScenarios();
    return all;
}

// The search under test over a plain array.
bool PartSearch(PathGrid& grid, const Scenario& s, std::vector<Point>* out) {
    const uint8_t* open = s.open.data();
    return grid.Search(Point{}, Rect{0, 0, kH, kW}, s.start, s.goal, true, out,
                       [open](const Point&, const Point& to) { return open[to.y * kW + to.x] != 0; });
}

// Textbook A*: binary heap of (f, node), octile distance, re-opening on a cheaper cost, stale
// heap entries skipped. The same moves as the game's: eight directions, no corner rule. Answers
// the path's length (negative when unreachable).
double AStar(const Scenario& s) {
    constexpr double kDiagonal = 1.4142135623730951;
    auto octile = [](int32_t dx, int32_t dy) {
        dx = std::abs(dx), dy = std::abs(dy);
        return std::max(dx, dy) + (kDiagonal - 1) * std::min(dx, dy);
    };
    std::array<double, kW * kH> g;
    g.fill(1e300);
    std::array<uint8_t, kW * kH> closed{};
    using Item = std::pair<double, int32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    const int32_t start = s.start.y * kW + s.start.x, goal = s.goal.y * kW + s.goal.x;
    g[static_cast<size_t>(start)] = 0;
    open.push({octile(s.start.x - s.goal.x, s.start.y - s.goal.y), start});
    while (!open.empty()) {
        const int32_t c = open.top().second;
        open.pop();
        if (closed[static_cast<size_t>(c)]) continue;
        if (c == goal) return g[static_cast<size_t>(c)];
        closed[static_cast<size_t>(c)] = 1;
        const int32_t cx = c % kW, cy = c / kW;
        for (int d = 0; d < 8; ++d) {
            const int32_t x = cx + kDx[d], y = cy + kDy[d];
            if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
            const int32_t n = y * kW + x;
            if (!s.open[static_cast<size_t>(n)] || closed[static_cast<size_t>(n)]) continue;
            const double cost = g[static_cast<size_t>(c)] + (d < 4 ? 1.0 : kDiagonal);
            if (cost >= g[static_cast<size_t>(n)]) continue;
            g[static_cast<size_t>(n)] = cost;
            open.push({cost + octile(x - s.goal.x, y - s.goal.y), n});
        }
    }
    return -1;
}

// Breadth-first: the fewest steps (negative when unreachable).
int32_t BreadthFirst(const Scenario& s) {
    std::array<int16_t, kW * kH> steps;
    steps.fill(-1);
    std::array<int32_t, kW * kH> queue;
    size_t head = 0, tail = 0;
    const int32_t start = s.start.y * kW + s.start.x, goal = s.goal.y * kW + s.goal.x;
    steps[static_cast<size_t>(start)] = 0;
    queue[tail++] = start;
    while (head < tail) {
        const int32_t c = queue[head++];
        if (c == goal) return steps[static_cast<size_t>(c)];
        const int32_t cx = c % kW, cy = c / kW;
        for (int d = 0; d < 8; ++d) {
            const int32_t x = cx + kDx[d], y = cy + kDy[d];
            if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
            const int32_t n = y * kW + x;
            if (!s.open[static_cast<size_t>(n)] || steps[static_cast<size_t>(n)] >= 0) continue;
            steps[static_cast<size_t>(n)] = static_cast<int16_t>(steps[static_cast<size_t>(c)] + 1);
            queue[tail++] = n;
        }
    }
    return -1;
}

double PathLength(const std::vector<Point>& path) {
    double length = 0;
    for (size_t i = 1; i < path.size(); ++i)
        length += path[i].x != path[i - 1].x && path[i].y != path[i - 1].y ? 1.4142135623730951 : 1.0;
    return length;
}

double PerSearchUs(const std::function<void()>& all, size_t searches) {
    constexpr int kRounds = 200;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) all();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count() / kRounds /
           static_cast<double>(searches);
}

void PerSearch(benchmark::State& state, size_t searches) {
    state.counters["us_per_search"] = benchmark::Counter(static_cast<double>(state.iterations() * searches) * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every scenario once per iteration; the textbook A* timed in the same run over the same set.
void BM_PartSearch(benchmark::State& state) {
    const auto& all = Scenarios();
    PathGrid grid;
    std::vector<Point> path;
    for (auto _ : state)
        for (const Scenario& s : all) {
            benchmark::DoNotOptimize(PartSearch(grid, s, &path));
            benchmark::ClobberMemory();
        }
    PerSearch(state, all.size());
    const double astarUs = PerSearchUs(
        [&all] {
            for (const Scenario& s : all) benchmark::DoNotOptimize(AStar(s));
        },
        all.size());
    state.counters["astar_us"] = astarUs;
    // Time per search over the textbook A*'s: target at most 1.
    state.counters["vs_astar"] = benchmark::Counter(static_cast<double>(state.iterations() * all.size()) * astarUs * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["astar_target"] = 1;
    // Path quality over the scenarios where the goal is reached.
    double extra = 0, optimum = 0;
    int64_t steps = 0, fewest = 0;
    for (const Scenario& s : all) {
        const double best = AStar(s);
        if (best <= 0 || !PartSearch(grid, s, &path) || path.front() != s.goal) continue;
        extra += PathLength(path) - best;
        optimum += best;
        steps += static_cast<int64_t>(path.size()) - 1;
        fewest += BreadthFirst(s);
    }
    state.counters["extra_length_pct"] = optimum > 0 ? 100 * extra / optimum : 0;
    state.counters["extra_steps_pct"] = fewest > 0 ? 100.0 * static_cast<double>(steps - fewest) / static_cast<double>(fewest) : 0;
    state.counters["scenarios"] = static_cast<double>(all.size());
}
BENCHMARK(BM_PartSearch)->Unit(benchmark::kMicrosecond);

void BM_TextbookAStar(benchmark::State& state) {
    const auto& all = Scenarios();
    for (auto _ : state)
        for (const Scenario& s : all) benchmark::DoNotOptimize(AStar(s));
    PerSearch(state, all.size());
}
BENCHMARK(BM_TextbookAStar)->Unit(benchmark::kMicrosecond);

void BM_BreadthFirst(benchmark::State& state) {
    const auto& all = Scenarios();
    for (auto _ : state)
        for (const Scenario& s : all) benchmark::DoNotOptimize(BreadthFirst(s));
    PerSearch(state, all.size());
}
BENCHMARK(BM_BreadthFirst)->Unit(benchmark::kMicrosecond);

// The worst case: open ground but the goal walled in, so the whole view is expanded and then
// scanned for the nearest tile.
void BM_WorstUnreachableNearest(benchmark::State& state) {
    Scenario s;
    std::fill(s.open.begin(), s.open.end(), 1);
    s.start = Point{0, 0};
    s.goal = Point{kH - 1, kW - 1};
    for (int32_t y = kH - 3; y < kH; ++y)
        for (int32_t x = kW - 3; x < kW; ++x) s.open[static_cast<size_t>(y) * kW + x] = 0;
    s.open[static_cast<size_t>(s.goal.y) * kW + s.goal.x] = 1;
    PathGrid grid;
    std::vector<Point> path;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PartSearch(grid, s, &path));
        benchmark::ClobberMemory();
    }
    state.counters["us_per_search"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["target_us"] = 25;
}
BENCHMARK(BM_WorstUnreachableNearest)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // What the benchmark library leaves are scenario files.
    std::vector<std::string> files(argv + 1, argv + argc);
    ReadFiles(files, Scenarios());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
