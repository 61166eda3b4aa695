// The fixture the trade screen tests share: the world on a virtual display, ended at the close
// of each test with the client's status checked.
#pragma once

#include "tests/support/WorldScreenTest.h"

namespace tradexvfb {

using testsupport::WorldScreenOptions;
using testsupport::WorldScreenRig;

class TradeXvfb : public testsupport::WorldScreenTest {};

}  // namespace tradexvfb
