#include "app/ChangeMan.h"

#include <utility>
#include <vector>

#include "app/Message.h"
#include "app/SubjectObserver.h"

namespace {
constexpr size_t kInitialSubjects = 100;
}

ChangeMan::ChangeMan() { subjects_.reserve(kInitialSubjects); }

ChangeMan::~ChangeMan() = default;

void ChangeMan::Attach(SubjectObserver* subject, SubjectObserver* observer, uint32_t code, uint32_t allCodes) {
    std::unique_ptr<SubjectEntry>& slot = subjects_[subject];
    if (!slot) slot = std::make_unique<SubjectEntry>();
    SubjectEntry& entry = *slot;
    if (entry.removed) {
        // The subject's address was freed and now belongs to a new object: none of the old
        // registrations are its.
        for (auto& [who, reg] : entry.registrations) reg->removed = 1;
        entry.removed = 0;
        MarkForPurge(subject);
    }
    std::unique_ptr<Registration>& regSlot = entry.registrations[observer];
    if (!regSlot) {
        regSlot = std::make_unique<Registration>();
        observed_[observer].push_back(subject);
    }
    Registration& reg = *regSlot;
    if (reg.removed) {
        reg.removed = 0;
        reg.range.mode = 0;
        reg.range.codes.clear();
    }
    if (allCodes == 1) {
        reg.range.mode = 1;
        reg.range.codes.clear();
    } else {
        reg.range.Include(code);
    }
}

void ChangeMan::Detach(SubjectObserver* subject, SubjectObserver* observer, uint32_t code, uint32_t all) {
    auto it = subjects_.find(subject);
    if (it == subjects_.end() || it->second->removed) return;
    auto regIt = it->second->registrations.find(observer);
    if (regIt == it->second->registrations.end() || regIt->second->removed) return;
    Registration& reg = *regIt->second;
    if (all == 1) {
        reg.range.mode = 0;
        reg.range.codes.clear();
    } else {
        reg.range.Exclude(code);
    }
    if (reg.range.IsEmpty()) {
        reg.removed = 1;
        MarkForPurge(subject);
    }
}

void ChangeMan::Notify(SubjectObserver* subject, Message* message) {
    auto it = subjects_.find(subject);
    if (it == subjects_.end() || it->second->removed) return;
    SubjectEntry* entry = it->second.get();
    // An observer may attach to this subject while the walk runs, which can rehash the table:
    // walk a copy. Entries and registrations are freed only by Purge, which waits while a
    // notification runs, so the copied pointers stay valid.
    std::vector<std::pair<SubjectObserver*, Registration*>> walk;
    walk.reserve(entry->registrations.size());
    for (auto& [observer, reg] : entry->registrations) walk.emplace_back(observer, reg.get());
    // Lowered on every way out, an observer's exception included: a depth left raised would
    // stop Purge for the rest of the run.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    } guard(notifyDepth_);
    for (auto& [observer, reg] : walk) {
        // A subject destroyed by an observer has no one left to notify for it.
        if (entry->removed) break;
        if (reg->removed || !reg->range.Contains(message->code)) continue;
        observer->OnNotify(subject, message);
    }
}

void ChangeMan::RemoveAll(SubjectObserver* object) {
    if (auto own = subjects_.find(object); own != subjects_.end()) {
        own->second->removed = 1;
        MarkForPurge(object);
    }
    auto observed = observed_.find(object);
    if (observed == observed_.end()) return;
    for (SubjectObserver* subject : observed->second) {
        // An object observing itself goes with its own entry.
        if (subject == object) continue;
        Registration& reg = *subjects_.find(subject)->second->registrations.find(object)->second;
        reg.removed = 1;
        MarkForPurge(subject);
    }
}

void ChangeMan::Forget(SubjectObserver* subject, SubjectObserver* observer) {
    auto it = observed_.find(observer);
    std::erase(it->second, subject);
    if (it->second.empty()) observed_.erase(it);
}

void ChangeMan::Purge() {
    if (notifyDepth_ > 0) return;
    // A subject named twice has nothing left to erase the second time.
    for (SubjectObserver* subject : marked_) {
        auto it = subjects_.find(subject);
        if (it == subjects_.end()) continue;
        SubjectEntry& entry = *it->second;
        if (!entry.removed)
            std::erase_if(entry.registrations, [&](const auto& r) {
                if (r.second->removed == 0) return false;
                Forget(subject, r.first);
                return true;
            });
        if (entry.removed || entry.registrations.empty()) {
            for (const auto& r : entry.registrations) Forget(subject, r.first);
            subjects_.erase(it);
        }
    }
    marked_.clear();
}

const ChangeMan::SubjectEntry* ChangeMan::FindEntry(SubjectObserver* subject) const {
    auto it = subjects_.find(subject);
    return it == subjects_.end() ? nullptr : it->second.get();
}
