/*
 * Checks what stands in for a message box when no one can be asked: a line on standard error with
 * a fixed answer, or an installed hook that gets the texts and chooses the answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/MessageBox.h"

namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxResult;

TEST(MessageBox, WithoutADisplayTheBoxIsALineOnStandardError) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::ShowMessageBox(u"Error", u"Win32Error: \u00e9chec"), MessageBoxResult::Ok);
    EXPECT_EQ(platform::ShowMessageBox(u"Quit", u"Sure?", MessageBoxButtons::YesNo), MessageBoxResult::Yes);
    // From a worker thread too.
    std::thread([] { platform::ShowMessageBox(u"T", u"worker"); }).join();
    // The literal is split after \xA9 because the "c" of "chec" would otherwise be read as another
    // hex digit.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Win32Error: \xC3\xA9" "chec\nQuit: Sure?\nT: worker\n");
}

TEST(MessageBox, TheRecorderHookReplacesTheBox) {
    std::u16string seen;
    platform::SetMessageBoxHook([&](std::u16string_view title, std::u16string_view text, MessageBoxButtons) {
        seen = std::u16string(title) + u"|" + std::u16string(text);
        return MessageBoxResult::Cancel;
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::ShowMessageBox(u"A", u"B", MessageBoxButtons::OkCancel), MessageBoxResult::Cancel);
    // The hook holds a reference to the local text, so it must be taken out before the test ends.
    platform::SetMessageBoxHook({});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(seen, u"A|B");
}

}  // namespace
