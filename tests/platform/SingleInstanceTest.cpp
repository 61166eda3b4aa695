/*
 * Checks a lock that lets one instance of the program run, kept as a lock file in the runtime
 * folder, or in /tmp when that folder is unset or missing. A try gives acquired, already held or
 * failed, and a wait carries on from an earlier try. The remaining tests put something wrong under
 * the lock's name, such as a link, a folder or another user's file, and expect a failure, not a
 * claim that another instance is running.
 */
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"

namespace {

using platform::SingleInstanceLock;
constexpr char16_t kName[] = u"Zemko.SingleInstance";

// The result of a TryAcquire in another process: 0 acquired, 1 already held, 2 failed.
int TryInChild() {
    // The result crosses the process boundary as a plain int, which is why callers compare it with
    // cast Result values.
    return testsupport::RunInChild([] {
        SingleInstanceLock lock;
        return static_cast<int>(lock.TryAcquire(kName));
    });
}

TEST(SingleInstance, SecondProcessSeesTheLockUntilReleased) {
    testsupport::IsolatedXdg xdg;
    SingleInstanceLock lock;
    ASSERT_EQ(lock.TryAcquire(kName), SingleInstanceLock::Result::Acquired);
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_EQ(TryInChild(), static_cast<int>(SingleInstanceLock::Result::AlreadyHeld));
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(TryInChild(), static_cast<int>(SingleInstanceLock::Result::Acquired));
    // The lock file lives in the runtime folder, named after the mutex and the user.
    struct stat st;
    const std::string file = xdg.RuntimeDir() + "/Zemko.SingleInstance." + std::to_string(::geteuid()) + ".lock";
    // The file is still there after the release, so its presence doesn't mean that the lock is
    // held.
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Only the owner may read or write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SingleInstance, WaitTimesOutThenTakesTheReleasedLock) {
    testsupport::IsolatedXdg xdg;
    SingleInstanceLock first;
    ASSERT_EQ(first.TryAcquire(kName), SingleInstanceLock::Result::Acquired);
    SingleInstanceLock second;
    // Two lock objects exclude each other within one process too. This try also prepares the wait
    // below, since Wait takes no name of its own.
    ASSERT_EQ(second.TryAcquire(kName), SingleInstanceLock::Result::AlreadyHeld);
    const uint32_t start = platform::TickCount();
    // The first lock is still held, so the wait must use up its 60 ms before it gives up.
    EXPECT_FALSE(second.Wait(60));
    EXPECT_GE(platform::TickCount() - start, 60u);
    first.Release();
    EXPECT_TRUE(second.Wait(1000));
    EXPECT_TRUE(second.IsHeld());
    SingleInstanceLock third;
    EXPECT_FALSE(third.Wait(0));  // nothing tried yet
}

TEST(SingleInstance, RefusesSymlinksAndFoldersUnderItsName) {
    testsupport::IsolatedXdg xdg;
    const std::string file = xdg.RuntimeDir() + "/Zemko.SingleInstance." + std::to_string(::geteuid()) + ".lock";
    xdg.Dir().WriteFile("target", "");
    ASSERT_EQ(::symlink(xdg.Dir().Join("target").c_str(), file.c_str()), 0);
    SingleInstanceLock lock;
    // The link's target is an ordinary file, so the refusal is for the link itself. ELOOP is what
    // an open with O_NOFOLLOW reports for a link.
    EXPECT_EQ(lock.TryAcquire(kName), SingleInstanceLock::Result::Failed);
    EXPECT_EQ(platform::LastErrorCode(), ELOOP);
    ::unlink(file.c_str());
    ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);
    // The same object can try again after a failure. A folder in the file's place counts as
    // failed, not as already held.
    EXPECT_EQ(lock.TryAcquire(kName), SingleInstanceLock::Result::Failed);
}

TEST(SingleInstance, RefusesAFileOwnedBySomeoneElse) {
    // Giving a file to another user takes root, which is also why the file name below has the
    // fixed user id 0.
    if (::geteuid() != 0) GTEST_SKIP() << "needs to give a file away";
    testsupport::IsolatedXdg xdg;
    const std::string file = xdg.RuntimeDir() + "/Zemko.SingleInstance.0.lock";
    xdg.Dir().WriteFile("runtime/Zemko.SingleInstance.0.lock", "");
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    SingleInstanceLock lock;
    EXPECT_EQ(lock.TryAcquire(kName), SingleInstanceLock::Result::Failed);
    // Root could open this file despite its owner, so EPERM has to come from a check of the
    // ownership.
    EXPECT_EQ(platform::LastErrorCode(), EPERM);
}

TEST(SingleInstance, NameCannotLeaveTheFolder) {
    testsupport::IsolatedXdg xdg;
    SingleInstanceLock lock;
    ASSERT_EQ(lock.TryAcquire(u"../escape"), SingleInstanceLock::Result::Acquired);
    // The name is accepted, but its "../" must not be followed: that would put the file here, one
    // level above the runtime folder.
    EXPECT_FALSE(xdg.Dir().ReadFile("escape." + std::to_string(::geteuid()) + ".lock"));
}

TEST(SingleInstance, FallsBackToTmp) {
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    SingleInstanceLock lock;
    // /tmp is shared by the whole machine, so the process id keeps test runs from meeting on one
    // name.
    const std::u16string name = u"morvai-test-" + platform::FromUtf8(std::to_string(::getpid()));
    ASSERT_EQ(lock.TryAcquire(name), SingleInstanceLock::Result::Acquired);
    const std::string file = "/tmp/morvai-test-" + std::to_string(::getpid()) + "." + std::to_string(::geteuid()) + ".lock";
    EXPECT_EQ(::access(file.c_str(), F_OK), 0);
    lock.Release();
    ::unlink(file.c_str());
}

}  // namespace

namespace {

TEST(SingleInstance, MissingRuntimeFolderFallsBackToTmp) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Join("gone"));
    SingleInstanceLock lock;
    const std::u16string name = u"morvai-test-gone-" + platform::FromUtf8(std::to_string(::getpid()));
    // A runtime folder that is set but does not exist is treated like an unset one, not as a
    // failure.
    ASSERT_EQ(lock.TryAcquire(name), SingleInstanceLock::Result::Acquired);
    lock.Release();
    ::unlink(("/tmp/" + platform::ToUtf8(name) + "." + std::to_string(::geteuid()) + ".lock").c_str());
}

}  // namespace
