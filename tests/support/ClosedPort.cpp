/*
 * Holds the descriptor from BindLoopback for the object's lifetime and closes it if valid.
 */
#include "tests/support/ClosedPort.h"

#include <unistd.h>

#include "tests/support/SilentListener.h"

namespace testsupport {

ClosedPort::ClosedPort() { fd_ = BindLoopback(false, port_); }

ClosedPort::~ClosedPort() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace testsupport
