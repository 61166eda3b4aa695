/*
 * Numbers lists 1, 2, 3 and so on from one atomic counter.
 */
#include "ui/controls/ListPane.h"

#include <atomic>

namespace listpane {

int32_t NextListId() {
    static std::atomic<int32_t> counter{0};
    return ++counter;
}

}  // namespace listpane
