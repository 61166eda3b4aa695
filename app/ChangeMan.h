// The registry of change notifications: which observers each subject notifies, for which
// codes. Dropping a registration only marks it; Purge, every 61st frame, erases what is marked.
// An object's end and a purge cost what the object and the marks name, not the whole registry:
// the registry keeps which subjects each observer is registered with, and which subjects hold
// marks.
// Main thread only. A notification may attach, detach, notify again or destroy flagged objects
// while it walks: the walk meets no freed registration and skips those marked on the way.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/LObject.h"
#include "app/Singleton.h"

class Message;
class SubjectObserver;

class ChangeMan : public Singleton<ChangeMan>, public LObject {
public:
    class Range {
    public:
        virtual ~Range() = default;
        bool Contains(uint32_t code) const { return (codes.count(code) != 0) == (mode == 0); }
        void Include(uint32_t code) {
            if (mode == 0) codes.insert(code); else codes.erase(code);
        }
        void Exclude(uint32_t code) {
            if (mode == 0) codes.erase(code); else codes.insert(code);
        }
        bool IsEmpty() const { return mode == 0 && codes.empty(); }

        // 0: exactly the codes in the set; 1: every code but those in the set.
        uint32_t mode = 0;
        std::unordered_set<uint32_t> codes;
    };

    struct Registration {
        uint32_t removed = 0;
        Range range;
    };

    struct SubjectEntry {
        uint32_t removed = 0;
        std::unordered_map<SubjectObserver*, std::unique_ptr<Registration>> registrations;
    };

    ChangeMan();
    ~ChangeMan() override;

    void Attach(SubjectObserver* subject, SubjectObserver* observer, uint32_t code, uint32_t allCodes);
    void Detach(SubjectObserver* subject, SubjectObserver* observer, uint32_t code, uint32_t all);
    void Notify(SubjectObserver* subject, Message* message);
    // The object is gone: its own entry and every registration naming it are marked.
    void RemoveAll(SubjectObserver* object);
    // Erases what is marked. Outside any notification only (a call from inside one waits for
    // the next).
    void Purge();

    // For tests and diagnostics: the subject's entry, marked or not, or null.
    const SubjectEntry* FindEntry(SubjectObserver* subject) const;

private:
    // The subject holds a mark for the next purge.
    void MarkForPurge(SubjectObserver* subject) { marked_.push_back(subject); }
    void Forget(SubjectObserver* subject, SubjectObserver* observer);

    std::unordered_map<SubjectObserver*, std::unique_ptr<SubjectEntry>> subjects_;
    // For every observer, the subjects whose entries hold a registration of it (marked or not):
    // the registrations an object's end must mark, without a walk over every subject.
    std::unordered_map<SubjectObserver*, std::vector<SubjectObserver*>> observed_;
    // Subjects marked (or holding marked registrations) since the last purge, possibly twice.
    std::vector<SubjectObserver*> marked_;
    int notifyDepth_ = 0;
};
