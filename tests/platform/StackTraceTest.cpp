// Function names as the crash handler writes them without allocating, checked against the
// full demangler where both apply.
#include <gtest/gtest.h>

#include <string>

#include "platform/FixedText.h"
#include "platform/StackTrace.h"

TEST(StackTrace, BareFunctionNamesWithoutAllocating) {
    struct Case {
        const char* symbol;
        const char* expected;
        bool demangles;  // the full demangler gives the same
    } cases[] = {
        {"_Z4funci", "func", true},
        {"_ZN3Foo3barEv", "Foo::bar", true},
        {"_ZNK2ns5Class6methodEi", "ns::Class::method", true},
        {"_ZN3FooC2Ev", "Foo::Foo", true},
        {"_ZN3FooD1Ev", "Foo::~Foo", true},
        {"_ZNSt6vector4sizeEv", "std::vector::size", true},
        {"_ZN3FooIiE3barEv", "_ZN3FooIiE3barEv", false},  // templates stay mangled
        {"main", "main", true},
        {"_ZN3Foo", "_ZN3Foo", false},                    // cut short
        {"_Z99x", "_Z99x", false},                        // length past the end
        {"_ZNE", "_ZNE", false},
    };
    for (const Case& c : cases) {
        char buffer[256];
        platform::FixedText out(buffer, sizeof buffer);
        out.Put('<');
        platform::PutBareFunctionName(out, c.symbol);
        EXPECT_EQ(std::string(buffer), std::string("<") + c.expected) << c.symbol;
        if (c.demangles) {
            EXPECT_EQ(platform::BareFunctionName(c.symbol), c.expected) << c.symbol;
        }
    }
}

// A type in an unnamed namespace keeps its name: the scope's brackets are no parameter list.
TEST(StackTrace, BareNamesInAnUnnamedNamespace) {
    EXPECT_EQ(platform::BareFunctionName("N12_GLOBAL__N_17DraggedE"), "(anonymous namespace)::Dragged");
    EXPECT_EQ(platform::BareFunctionName("_ZN12_GLOBAL__N_14stepEi"), "(anonymous namespace)::step");
}
