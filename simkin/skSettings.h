// Limits on what one script may do, and the choice of operator table.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

enum class skPrecedence : uint8_t { Layered, Flat };

struct skSettings {
    skPrecedence precedence = skPrecedence::Layered;
    int maxCallDepth = 200;             // nested script calls on this thread, re-entries included
    int maxNesting = 200;               // parentheses, prefix operators, blocks, argument lists
    uint64_t stepBudget = 1000000;      // statements + loop rounds + calls per outermost entry
    uint32_t timeBudgetMs = 5000;       // wall-clock per outermost entry
    size_t maxTextLength = 1048576;     // UTF-16 units of one text a script makes
    size_t maxAddedElements = 10000;    // elements a script adds to one document
    uint64_t textBudget = 16777216;     // UTF-16 units of all texts one outermost entry makes
    uint64_t objectBudget = 10000;      // host objects one outermost entry makes for the script
    unsigned xmlEntityLimit = 100;      // entity expansions while loading a document
    // Bytes of stack one entry's scripts may use. Call depth and nesting each have their limit,
    // but a deep expression in every one of 200 nested calls would still overrun the stack.
    size_t stackBudget = size_t(4) << 20;
    // Monotonic clock of the time budget; empty means std::chrono::steady_clock.
    std::function<std::chrono::steady_clock::time_point()> clock;
};
