/*
 * Hands held messages out oldest first, or frees those left over.
 */
#include "app/HeldMessages.h"

#include <utility>

platform::WindowMessage HeldMessages::Take() {
    // Moved out first, since pop_front destroys the record.
    platform::WindowMessage message = std::move(records_.front());
    records_.pop_front();
    return message;
}

void HeldMessages::Release() {
    for (platform::WindowMessage& record : records_) platform::ReleaseMessage(record);
    records_.clear();
}
