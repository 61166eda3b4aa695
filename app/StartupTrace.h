// A record of the start-up and shutdown steps in the order they ran ("+Screen" for a service
// made, "-Screen" for one deleted, a plain name for any other step). Off unless enabled; tests
// and the test drivers read it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace StartupTrace {

void Enable(bool enabled);
// When set, every step is also handed to the listener as it is recorded.
void SetListener(void (*listener)(const char* step));
void Record(std::string_view step);
// The steps recorded so far; the record is emptied.
std::vector<std::string> Take();

}  // namespace StartupTrace
