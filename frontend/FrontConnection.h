// Every front-end connection is opened one of two ways. A greeted connection (the connect
// pane's, the server dialog's and the menu's reconnect) starts from a clean socket: raw mode on,
// the old connection closed, the default key and table mode 0 restored, then connect and wait;
// the server's greeting then arrives as raw bytes and is answered by the hello step. A hand-over
// to a game server keeps the modes, key and table of the running session and only connects and
// waits; the caller then sends the ticket.
//
// The waits have no limit of their own: they end with the socket's connect time-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "net/GreetingScanner.h"

class Event;
struct ServerEntry;

namespace FrontConnection {

// The socket's address word of a configured server (the first octet in the lowest byte).
uint32_t AddressOf(const ServerEntry& entry);

// True when a socket is open afterwards.
bool OpenGreeted(uint32_t address, uint16_t port);
bool OpenHandOver(uint32_t address, uint16_t port);

// The failure box: LanguageMan string 6, the product name as caption, an OK button.
void ShowFailure();

// A raw chunk for the scanner (its state carries over between chunks); on the byte after the
// greeting, the hello step: the tag, the crash logs of earlier runs, then the version message.
// The rest of that chunk is dropped. True when the hello step ran.
bool OnRawBytes(GreetingScanner& scanner, const uint8_t* bytes, size_t n);
// The same for a network event of the raw kind; false for any other event.
bool OnRawEvent(GreetingScanner& scanner, const Event& event);
// The same, with the framing the greeting chose (None while it is incomplete); beforeTag runs
// after the socket thread was flushed and before the tag is sent.
GreetingScanner::Framing ScanAndGreet(GreetingScanner& scanner, const Event& event,
                                      const std::function<void()>& beforeTag);

}  // namespace FrontConnection
