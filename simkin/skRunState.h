// What one outermost entry into the kit has spent, per thread, and the locals of its calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "simkin/skRValue.h"
#include "simkin/skSettings.h"

struct skLocal {
    skRValue value;
    bool defined = false;
};

struct skRunState {
    int depth = 0;
    uint64_t steps = 0;
    uint64_t textUsed = 0;
    uint64_t objects = 0;
    uint32_t sinceClock = 0;
    bool spent = false;  // a budget ran out: every further step of the entry fails
    std::chrono::steady_clock::time_point deadline;
    const skSettings* settings = nullptr;
    uintptr_t stackBase = 0;  // the stack address where the outermost entry began
    std::vector<skLocal> locals;  // the locals of every running call, innermost last

    static skRunState& get();
    void begin(const skSettings& s, uintptr_t stackAddress);
    // Throws Limit once the entry's scripts use more stack than the settings allow.
    void checkStack(uintptr_t here) {
        const uintptr_t used = here < stackBase ? stackBase - here : here - stackBase;
        if (used > settings->stackBudget) overStack();
    }
    [[noreturn]] void overStack();
    std::chrono::steady_clock::time_point now() const;
    void step() {
        if (spent || ++steps > settings->stepBudget) overSteps();
        if (++sinceClock >= 1024) checkClock();
    }
    void chargeText(uint64_t units);
    void chargeObjects(uint64_t count);
    [[noreturn]] void overSteps();
    void checkClock();
};
