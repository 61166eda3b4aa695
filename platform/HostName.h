// Name resolution for the command line's server (a host name instead of a dotted address).
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The first IPv4 address of a host name; false when it cannot be resolved.
bool ResolveHostIPv4(std::string_view host, uint8_t (&address)[4]);

}  // namespace platform
