// The main window's procedure: turns the window's messages into calls on the input manager, the
// event manager, the pane manager, the socket and the display.
#pragma once

#include <cstdint>

#include "platform/Window.h"

class SPacket;

intptr_t MainWindowProc(platform::WindowMessage& message);

// The messages the socket thread and the system's socket notices use.
namespace SocketMessage {
// Second parameter's low word: FD_READ (1) or FD_CLOSE (32).
constexpr uint32_t Notice = platform::WM_USER;
// First parameter: a copy of the bytes read in raw mode, second: the count read.
constexpr uint32_t Bytes = platform::WM_USER + 2;
// First parameter: one decoded server packet.
constexpr uint32_t Packet = platform::WM_USER + 4;
constexpr uint32_t kRead = 1;
constexpr uint32_t kClose = 32;
}  // namespace SocketMessage

// From the socket thread. A copy of the bytes is posted (none for a count of 0 or less); the
// window procedure takes it over. A packet belongs to the receiver from here on. Both are
// freed when the message cannot be posted or is never handled. False when not posted.
bool PostSocketBytes(const uint8_t* bytes, int32_t count);
bool PostServerPacket(SPacket* packet);

// The wheel movement not yet turned into whole steps (process-wide).
int32_t GetWheelRemainder();
void ResetWheelRemainder();
