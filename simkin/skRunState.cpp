/*
 * Keeps the totals one outermost entry has run up on this thread and throws a Limit error once one
 * goes past its setting. begin() must run first, as step() and checkStack() use the settings
 * pointer unchecked. Overruns of steps, time, text or objects set spent, so later steps and
 * charges fail as well.
 */
#include "simkin/skRunState.h"

#include "simkin/skException.h"

skRunState& skRunState::get() {
    static thread_local skRunState state;
    return state;
}

std::chrono::steady_clock::time_point skRunState::now() const {
    return settings && settings->clock ? settings->clock() : std::chrono::steady_clock::now();
}

// settings is assigned before now() is called, since now() takes its clock from there. depth and
// locals are left as they are.
void skRunState::begin(const skSettings& s, uintptr_t stackAddress) {
    settings = &s;
    stackBase = stackAddress;
    steps = 0;
    textUsed = 0;
    objects = 0;
    sinceClock = 0;
    spent = false;
    deadline = now() + std::chrono::milliseconds(s.timeBudgetMs);
}

void skRunState::overSteps() {
    spent = true;
    throw skRuntimeException(skErrorKind::Limit, u"step budget spent");
}

// Leaves spent alone, unlike the budgets: stack use falls again when calls return.
void skRunState::overStack() {
    throw skRuntimeException(skErrorKind::Limit, u"scripts nested too deeply for the stack");
}

void skRunState::checkClock() {
    sinceClock = 0;
    if (now() > deadline) spent = true;
    if (spent) throw skRuntimeException(skErrorKind::Limit, u"time budget spent");
}

void skRunState::chargeText(uint64_t units) {
    textUsed += units;
    if (settings && textUsed > settings->textBudget) spent = true;
    if (spent) throw skRuntimeException(skErrorKind::Limit, u"text budget spent");
}

void skRunState::chargeObjects(uint64_t count) {
    objects += count;
    if (settings && objects > settings->objectBudget) spent = true;
    if (spent) throw skRuntimeException(skErrorKind::Limit, u"object budget spent");
}
