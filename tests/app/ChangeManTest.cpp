/*
 * Tests the registry that links subjects to observers by message code, in two ways. The fixture
 * tests send messages through a subject and read which codes its recorders got, above all when an
 * observer detaches, attaches, deletes or throws in the middle of a notification. The last test
 * drives the registry and a simple model with the same random calls and compares them after each
 * one. In both, ending a registration merely marks it, and the entry stays in the tables until
 * Purge.
 */
#include "app/ChangeMan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "app/Error.h"
#include "app/Message.h"
#include "app/SubjectObserver.h"

namespace {

struct Recorder : SubjectObserver {
    void OnNotify(SubjectObserver* subject, Message* message) override {
        // The code is noted before the hook runs, since a hook may destroy objects or throw.
        codes.push_back(message->code);
        if (hook) hook(subject, message);
    }
    std::vector<uint32_t> codes;
    std::function<void(SubjectObserver*, Message*)> hook;
};

class ChangeManTest : public ::testing::Test {
protected:
    void Send(SubjectObserver& subject, uint32_t code) {
        Message m(code);
        subject.Notify(&m);
    }

    // Declared before subject and so destroyed after it: the registry still exists when the
    // subject's destructor runs.
    ChangeMan man;
    SubjectObserver subject;
};

TEST_F(ChangeManTest, ObserverSeesOnlyItsCodes) {
    Recorder a;
    subject.Attach(&a, 'DGcl');
    Send(subject, 'DGcl');
    Send(subject, 'DGvc');
    EXPECT_EQ(a.codes, (std::vector<uint32_t>{'DGcl'}));
}

TEST_F(ChangeManTest, AllCodesThenDetachOneCode) {
    Recorder a;
    subject.Attach(&a, 0, 1, 1);
    // The registration covers all codes, so detaching one makes it an exception to the rest;
    // attaching that code again further down takes the exception back.
    subject.Detach(&a, 'DGvc');
    Send(subject, 'DGcl');
    Send(subject, 'DGvc');
    Send(subject, 'SPcu');
    EXPECT_EQ(a.codes, (std::vector<uint32_t>{'DGcl', 'SPcu'}));
    subject.Attach(&a, 'DGvc');
    Send(subject, 'DGvc');
    EXPECT_EQ(a.codes.back(), uint32_t('DGvc'));
}

TEST_F(ChangeManTest, DetachingEveryCodeMarksTheRegistrationAndPurgeErasesIt) {
    Recorder a;
    subject.Attach(&a, 'DGcl');
    subject.Attach(&a, 'DGvc');
    subject.Detach(&a, 'DGcl');
    subject.Detach(&a, 'DGvc');
    ASSERT_NE(man.FindEntry(&subject), nullptr);
    // With its last code gone the registration is marked but still present, and the message sent
    // next must pass it by.
    EXPECT_EQ(man.FindEntry(&subject)->registrations.at(&a)->removed, 1u);
    Send(subject, 'DGcl');
    EXPECT_TRUE(a.codes.empty());
    // Purge erases the marked registration and, as it was the last one, the subject's entry too.
    man.Purge();
    EXPECT_EQ(man.FindEntry(&subject), nullptr);

    Recorder b;
    subject.Attach(&b, 0, 1, 1);
    subject.Detach(&b, 0, 1);  // all: marked at once, whatever the mode
    Send(subject, 'DGcl');
    EXPECT_TRUE(b.codes.empty());
}

TEST_F(ChangeManTest, ObserverDetachingItselfDuringTheWalk) {
    Recorder a;
    // The observer drops its one code while it is being called, so the second message finds nobody
    // and the count stays 1.
    a.hook = [this, &a](SubjectObserver*, Message*) { subject.Detach(&a, 'DGcl'); };
    subject.Attach(&a, 'DGcl');
    Send(subject, 'DGcl');
    Send(subject, 'DGcl');
    EXPECT_EQ(a.codes.size(), 1u);
}

TEST_F(ChangeManTest, FlaggedObserverDeletedByAnotherIsNotCalledAgain) {
    auto victim = std::make_unique<Recorder>();
    int victimCalls = 0;
    victim->hook = [&victimCalls](SubjectObserver*, Message*) { ++victimCalls; };
    Recorder killer;
    // The victim dies while the walk that may still hold its registration is running. Which of the
    // two is called first is not fixed, so the test accepts both orders.
    killer.hook = [&victim](SubjectObserver*, Message*) { victim.reset(); };
    subject.Attach(&killer, 'DGcl', 0);
    subject.Attach(victim.get(), 'DGcl', 0);
    Send(subject, 'DGcl');
    EXPECT_EQ(victim, nullptr);
    // Called before the killer ran or not at all, never after its deletion.
    EXPECT_LE(victimCalls, 1);
    Send(subject, 'DGcl');
    EXPECT_LE(victimCalls, 1);
    // The killer stays attached and hears both messages, which shows that the victim's end did not
    // cut the walk short for others.
    EXPECT_EQ(killer.codes.size(), 2u);
}

TEST_F(ChangeManTest, AttachingDuringTheWalkIsSafe) {
    std::vector<std::unique_ptr<Recorder>> late;
    Recorder first;
    first.hook = [this, &late](SubjectObserver*, Message*) {
        // Enough new registrations to make the table grow under the walk.
        for (int i = 0; i < 200; ++i) {
            late.push_back(std::make_unique<Recorder>());
            subject.Attach(late.back().get(), 'DGcl');
        }
    };
    subject.Attach(&first, 'DGcl');
    Send(subject, 'DGcl');
    // Taken off before the second message, which would otherwise attach another 200 recorders.
    first.hook = nullptr;
    Send(subject, 'DGcl');
    // Whether the first walk reaches newcomers is left open; the second message must reach them
    // all.
    for (auto& r : late) EXPECT_FALSE(r->codes.empty());
}

TEST_F(ChangeManTest, SubjectDestroyedDuringItsNotificationStopsTheWalk) {
    auto doomed = std::make_unique<SubjectObserver>();
    Recorder a, b;
    int calls = 0;
    // Both observers share the hook, so it does not matter which comes first: that call destroys
    // the subject, and the other observer must not be called for it.
    a.hook = b.hook = [&doomed, &calls](SubjectObserver*, Message*) {
        ++calls;
        doomed.reset();
    };
    doomed->Attach(&a, 'DGcl', 0);
    doomed->Attach(&b, 'DGcl', 0);
    Message m('DGcl');
    doomed->Notify(&m);
    EXPECT_EQ(calls, 1);
}

TEST_F(ChangeManTest, NewObjectAtAFreedSubjectsAddressStartsAfresh) {
    Recorder a, b;
    {
        SubjectObserver* old = &subject;
        old->Attach(&a, 'DGcl', 0);
        // The subject is not really destroyed: dropping its registrations and then using the same
        // address stands for a new object allocated there.
        man.RemoveAll(old);  // what the destructor of a flagged subject does
    }
    subject.Attach(&b, 'DGcl');
    Send(subject, 'DGcl');
    // The entry may still hold the marked registration of a, and attaching b must not bring it
    // back to life.
    EXPECT_TRUE(a.codes.empty());
    EXPECT_EQ(b.codes.size(), 1u);
}

TEST_F(ChangeManTest, UnknownPairsAndSubjectsDoNothing) {
    Recorder a;
    subject.Detach(&a, 'DGcl');
    Send(subject, 'DGcl');
    // The object passed here has no registration as a subject or as an observer.
    man.RemoveAll(&a);
    man.Purge();
    EXPECT_EQ(man.FindEntry(&subject), nullptr);
}

TEST_F(ChangeManTest, PurgeStillWorksAfterAnObserverThrew) {
    Recorder a;
    // The error is thrown as a pointer, so whoever catches it has to delete it.
    a.hook = [](SubjectObserver*, Message*) { throw new Win32Error(ENOENT); };
    subject.Attach(&a, 'DGcl');
    Error* caught = nullptr;
    try {
        Send(subject, 'DGcl');
    } catch (Error* error) {
        caught = error;
    }
    ASSERT_NE(caught, nullptr);
    delete caught;
    // The exception left the walk halfway. A registry that still believed it was walking could
    // hold back the erasure, so the check after Purge would fail.
    subject.Detach(&a, 'DGcl');
    man.Purge();
    EXPECT_EQ(man.FindEntry(&subject), nullptr);
}

TEST_F(ChangeManTest, PurgeKeepsLiveRegistrations) {
    Recorder a, b;
    subject.Attach(&a, 'DGcl');
    subject.Attach(&b, 'DGcl');
    subject.Detach(&b, 'DGcl');
    man.Purge();
    ASSERT_NE(man.FindEntry(&subject), nullptr);
    // Just the marked registration of b is erased; the entry stays because a is still live.
    EXPECT_EQ(man.FindEntry(&subject)->registrations.size(), 1u);
    Send(subject, 'DGcl');
    EXPECT_EQ(a.codes.size(), 1u);
}

// The registry as plain as it can be: an object's end and a purge walk every subject. The real
// one keeps indexes instead; on any sequence of calls both must hold the same registrations and
// notify the same observers.
struct PlainRegistry {
    // In mode 0 codes lists what the observer wants, in mode 1 what it does not want.
    struct Reg {
        bool removed = false;
        uint32_t mode = 0;
        std::set<uint32_t> codes;
    };
    struct Entry {
        bool removed = false;
        std::map<SubjectObserver*, Reg> regs;
    };
    std::map<SubjectObserver*, Entry> subjects;

    void Attach(SubjectObserver* s, SubjectObserver* o, uint32_t code, bool allCodes) {
        Entry& e = subjects[s];
        // The subject was removed but not purged. Its old registrations are marked before the
        // entry is revived, or observers of the former object would hear the new one.
        if (e.removed) {
            for (auto& [who, r] : e.regs) r.removed = true;
            e.removed = false;
        }
        Reg& r = e.regs[o];
        // A marked registration starts over, so old codes or an old mode do not leak into the new
        // one.
        if (r.removed) r = Reg{};
        if (allCodes) {
            r.mode = 1;
            r.codes.clear();
        } else if (r.mode == 0) {
            r.codes.insert(code);
        } else {
            // In mode 1 the code is wanted already unless it is an exception, so attaching it
            // strikes the exception out.
            r.codes.erase(code);
        }
    }
    void Detach(SubjectObserver* s, SubjectObserver* o, uint32_t code, bool all) {
        auto e = subjects.find(s);
        if (e == subjects.end() || e->second.removed) return;
        auto r = e->second.regs.find(o);
        if (r == e->second.regs.end() || r->second.removed) return;
        Reg& reg = r->second;
        // Falling back to mode 0 with no codes meets the condition at the end, so detaching
        // everything marks the registration at once.
        if (all) {
            reg.mode = 0;
            reg.codes.clear();
        } else if (reg.mode == 0) {
            reg.codes.erase(code);
        } else {
            // Adds an exception. However many gather, a mode 1 registration is not marked by them,
            // because codes outside the list are still wanted.
            reg.codes.insert(code);
        }
        if (reg.mode == 0 && reg.codes.empty()) reg.removed = true;
    }
    std::set<SubjectObserver*> Notified(SubjectObserver* s, uint32_t code) const {
        std::set<SubjectObserver*> out;
        auto e = subjects.find(s);
        if (e == subjects.end() || e->second.removed) return out;
        // A registration matches if its code is listed in mode 0 or unlisted in mode 1. With mode
        // 1 and codes {2}, code 2 gives true == false and is skipped, while code 3 gives false ==
        // false and is notified.
        for (const auto& [o, r] : e->second.regs)
            if (!r.removed && (r.codes.count(code) != 0) == (r.mode == 0)) out.insert(o);
        return out;
    }
    void RemoveAll(SubjectObserver* x) {
        for (auto& [s, e] : subjects) {
            if (s == x) {
                // An object that observes itself keeps that registration unmarked here: the mark
                // on the entry already silences it, and Attach marks it if the entry is revived.
                e.removed = true;
                continue;
            }
            if (auto r = e.regs.find(x); r != e.regs.end()) r->second.removed = true;
        }
    }
    void Purge() {
        for (auto it = subjects.begin(); it != subjects.end();) {
            // A removed subject goes whole in the next step, so just live ones have their
            // registrations sifted; one left with none is erased as well.
            if (!it->second.removed) std::erase_if(it->second.regs, [](const auto& r) { return r.second.removed; });
            it = it->second.removed || it->second.regs.empty() ? subjects.erase(it) : std::next(it);
        }
    }
};

struct LoggingObserver : SubjectObserver {
    // A set, because the two registries need not walk observers in the same order; a second call
    // to the same observer in one walk would not show.
    void OnNotify(SubjectObserver*, Message*) override { log->insert(this); }
    std::set<SubjectObserver*>* log = nullptr;
};

// Random calls over a few objects that observe each other and themselves, one of every kind in
// turn: after each, every subject's entry (marks, modes and codes) and every notification agree
// with the plain registry.
TEST(ChangeManIndexTest, AgreesWithThePlainRegistryOnRandomCalls) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        ChangeMan man;
        PlainRegistry plain;
        std::set<SubjectObserver*> log;
        // Sized once, so the pointers handed to both registries stay valid. The objects are
        // declared after man and log and are destroyed before them.
        std::vector<LoggingObserver> objects(6);
        for (LoggingObserver& o : objects) o.log = &log;
        // The generator's sequence is fixed by the standard, so the seed and step in a failure
        // message are enough to repeat it.
        std::mt19937 random(seed);
        // Six objects and four codes are few enough that calls often hit the same pair, or make an
        // object observe itself.
        const auto pick = [&] { return &objects[random() % objects.size()]; };
        const auto codeOf = [&] { return static_cast<uint32_t>(random() % 4); };
        for (int step = 0; step < 400; ++step) {
            SubjectObserver* s = pick();
            SubjectObserver* o = pick();
            const uint32_t code = codeOf();
            // Out of six values two attach, and one each detaches, removes, purges and notifies,
            // so registrations build up between the removals.
            switch (random() % 6) {
            case 0:
            case 1: {
                const bool all = random() % 5 == 0;
                man.Attach(s, o, code, all ? 1 : 0);
                plain.Attach(s, o, code, all);
                break;
            }
            case 2: {
                const bool all = random() % 4 == 0;
                man.Detach(s, o, code, all ? 1 : 0);
                plain.Detach(s, o, code, all);
                break;
            }
            case 3:
                man.RemoveAll(s);
                plain.RemoveAll(s);
                break;
            case 4:
                man.Purge();
                plain.Purge();
                break;
            default: {
                // Emptied so that the comparison sees the observers of this notification alone.
                log.clear();
                Message message(code);
                man.Notify(s, &message);
                ASSERT_EQ(log, plain.Notified(s, code)) << "seed " << seed << " step " << step;
            }
            }
            for (LoggingObserver& subject : objects) {
                const ChangeMan::SubjectEntry* entry = man.FindEntry(&subject);
                auto expected = plain.subjects.find(&subject);
                // Checked after every step and not just after a notification, so a wrong mark is
                // caught at the call that made it.
                ASSERT_EQ(entry != nullptr, expected != plain.subjects.end()) << "seed " << seed << " step " << step;
                if (!entry) continue;
                ASSERT_EQ(entry->removed != 0, expected->second.removed) << "seed " << seed << " step " << step;
                // Marked registrations count in both sizes until a purge, so the two registries
                // must also agree on when they erase.
                ASSERT_EQ(entry->registrations.size(), expected->second.regs.size()) << "seed " << seed << " step " << step;
                for (const auto& [observer, reg] : entry->registrations) {
                    auto want = expected->second.regs.find(observer);
                    ASSERT_NE(want, expected->second.regs.end());
                    EXPECT_EQ(reg->removed != 0, want->second.removed);
                    // Once marked, a registration's mode and codes no longer matter, and the
                    // registries may leave different remains there.
                    if (reg->removed) continue;
                    EXPECT_EQ(reg->range.mode, want->second.mode);
                    // Copied into a set, so the order in which the registry keeps its codes plays
                    // no part.
                    EXPECT_EQ(std::set<uint32_t>(reg->range.codes.begin(), reg->range.codes.end()), want->second.codes);
                }
            }
        }
    }
}

}  // namespace
