// The user profile file: the position shift, the message record and the profile's keys and
// checks, as a profile file read from disk.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/UserProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty name gives a profile that never touches the disk.
    static UserProfile* profile = new UserProfile(u"");
    std::vector<uint8_t> bytes(data, data + size);
    profile->SetDefaults(u"Bob");
    profile->LoadBytes(bytes, u"Bob");
    return 0;
}
