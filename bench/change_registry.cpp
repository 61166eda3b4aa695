// The change registry's cost for one object's life beside a small and a large registry: an
// object registers with three subjects and two observers register with it, then it ends and a
// purge follows, as a game object's does. Measured among 100 and among 10,000 other pairs; the
// large registry's time over the small one's is printed as the ratio (target 2: the end and the
// purge cost what the object names, not the registry's size).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/ChangeMan.h"
#include "app/SubjectObserver.h"

namespace {

class Registry {
public:
    explicit Registry(int pairs) {
        for (int i = 0; i < pairs; ++i) {
            others_.push_back(std::make_unique<SubjectObserver>());
            others_.push_back(std::make_unique<SubjectObserver>());
            others_[others_.size() - 2]->Attach(others_.back().get(), 'BChg', 0);
        }
        for (int i = 0; i < 5; ++i) neighbours_.push_back(std::make_unique<SubjectObserver>());
    }

    // Microseconds per object's life, over `lives` lives.
    double Lives(int lives) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < lives; ++i) {
            auto object = std::make_unique<SubjectObserver>();
            for (int n = 0; n < 3; ++n) neighbours_[n]->Attach(object.get(), 'BChg', 0);
            for (int n = 3; n < 5; ++n) object->Attach(neighbours_[n].get(), 'BChg', 0);
            object.reset();
            man_.Purge();
        }
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / lives;
    }

private:
    ChangeMan man_;
    std::vector<std::unique_ptr<SubjectObserver>> others_;
    std::vector<std::unique_ptr<SubjectObserver>> neighbours_;
};

// One registry at a time: the registry is the program's one instance while it lives.
double LifeAmong(int pairs) {
    Registry registry(pairs);
    return registry.Lives(2000);
}

void BM_ObjectLifeInTheRegistry(benchmark::State& state) {
    double smallUs = 0, largeUs = 0;
    for (auto _ : state) {
        smallUs = LifeAmong(100);
        largeUs = LifeAmong(10000);
    }
    state.counters["small_us"] = smallUs;
    state.counters["large_us"] = largeUs;
    state.counters["ratio"] = largeUs / smallUs;
    state.counters["ratio_target"] = 2;
}

}  // namespace

BENCHMARK(BM_ObjectLifeInTheRegistry)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
