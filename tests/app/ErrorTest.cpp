/*
 * Checks which code an error object carries and how GetDescription words it, with the system's
 * text or in numeric form.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "app/Error.h"
#include "platform/File.h"

namespace {

std::u16string Describe(const Error& error) {
    char16_t buffer[Error::kDescriptionCapacity];
    error.GetDescription(buffer);
    return buffer;
}

TEST(Error, Win32ErrorTakesTheLastErrorAndItsSystemText) {
    platform::File file;
    // The failed open sets the last error, which Win32Error then picks up, so nothing may come
    // between them.
    ASSERT_FALSE(file.Open(u"/nonexistent-folder/none", platform::File::Mode::Read));
    Win32Error error;
    EXPECT_EQ(error.GetCode(), static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(Describe(error), u"Win32Error: No such file or directory");
}

TEST(Error, CodesWithoutTextUseTheNumericForm) {
    EXPECT_EQ(Describe(Win32Error(0x1388)), u"Win32Error: 0x00001388");
    EXPECT_EQ(Describe(Win32Error(0)), u"Win32Error: 0x00000000");
    EXPECT_EQ(Describe(DDError(static_cast<int32_t>(0x887600E1))), u"DirectDrawError(0X887600E1)");
}

TEST(Error, ThrownByPointerAndDeletedThroughTheBase) {
    try {
        // The catcher owns the thrown object and must delete it.
        throw new DDError(5);
    } catch (Error* error) {
        EXPECT_EQ(Describe(*error), u"DirectDrawError(0X00000005)");
        delete error;
    }
}

}  // namespace
