#include "app/ChangeMan.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include "app/Error.h"
#include "app/Message.h"
#include "app/SubjectObserver.h"

namespace {

struct Recorder : SubjectObserver {
    void OnNotify(SubjectObserver* subject, Message* message) override {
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
    EXPECT_EQ(man.FindEntry(&subject)->registrations.at(&a)->removed, 1u);
    Send(subject, 'DGcl');
    EXPECT_TRUE(a.codes.empty());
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
    killer.hook = [&victim](SubjectObserver*, Message*) { victim.reset(); };
    subject.Attach(&killer, 'DGcl', 0);
    subject.Attach(victim.get(), 'DGcl', 0);
    Send(subject, 'DGcl');
    EXPECT_EQ(victim, nullptr);
    // Called before the killer ran or not at all, never after its deletion.
    EXPECT_LE(victimCalls, 1);
    Send(subject, 'DGcl');
    EXPECT_LE(victimCalls, 1);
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
    first.hook = nullptr;
    Send(subject, 'DGcl');
    for (auto& r : late) EXPECT_FALSE(r->codes.empty());
}

TEST_F(ChangeManTest, SubjectDestroyedDuringItsNotificationStopsTheWalk) {
    auto doomed = std::make_unique<SubjectObserver>();
    Recorder a, b;
    int calls = 0;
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
        man.RemoveAll(old);  // what the destructor of a flagged subject does
    }
    subject.Attach(&b, 'DGcl');
    Send(subject, 'DGcl');
    EXPECT_TRUE(a.codes.empty());
    EXPECT_EQ(b.codes.size(), 1u);
}

TEST_F(ChangeManTest, UnknownPairsAndSubjectsDoNothing) {
    Recorder a;
    subject.Detach(&a, 'DGcl');
    Send(subject, 'DGcl');
    man.RemoveAll(&a);
    man.Purge();
    EXPECT_EQ(man.FindEntry(&subject), nullptr);
}

TEST_F(ChangeManTest, PurgeStillWorksAfterAnObserverThrew) {
    Recorder a;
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
    EXPECT_EQ(man.FindEntry(&subject)->registrations.size(), 1u);
    Send(subject, 'DGcl');
    EXPECT_EQ(a.codes.size(), 1u);
}

}  // namespace
