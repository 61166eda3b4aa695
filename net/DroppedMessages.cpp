/*
 * Keeps a counter per reason and type. Note raises it and logs the first message; Report logs the
 * totals and zeroes the counters, so a type dropped again afterwards is named anew.
 */
#include "net/DroppedMessages.h"

#include <cstdio>
#include <limits>

namespace {

const char* DroppedReasonText(DroppedMessages::Reason reason) {
    return reason == DroppedMessages::Reason::UnknownType ? "of an unknown type" : "that could not be decoded";
}

}  // namespace

void DroppedMessages::Note(uint8_t type, Reason reason) {
    uint32_t& count = counts_[Index(reason)][type];
    // Stops at the maximum, since a wrap to 0 would make the next message look like the first.
    if (count < std::numeric_limits<uint32_t>::max()) ++count;
    if (count == 1)
        std::fprintf(stderr, "socket: a server message %s (type %u) was dropped; more of it are counted\n",
                     DroppedReasonText(reason), type);
}

void DroppedMessages::Report() {
    for (size_t reason = 0; reason < kReasons; ++reason) {
        for (size_t type = 0; type < counts_[reason].size(); ++type) {
            const uint32_t count = counts_[reason][type];
            // A count of 1 was already logged by Note.
            if (count > 1)
                std::fprintf(stderr, "socket: %u server messages %s (type %zu) were dropped in all\n", count,
                             DroppedReasonText(static_cast<Reason>(reason)), type);
        }
        counts_[reason].fill(0);
    }
}
