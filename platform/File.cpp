#include "platform/File.h"

#include <cerrno>

namespace platform {

namespace {
thread_local int t_lastError = 0;
}  // namespace

int LastErrorCode() { return t_lastError; }
void SetLastErrorCode(int code) { t_lastError = code; }

}  // namespace platform
