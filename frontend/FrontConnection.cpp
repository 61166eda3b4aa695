/*
 * Opens the front end's connections on the one shared Socket and answers the server's greeting.
 * OpenGreeted resets the socket before it connects, while OpenHandOver leaves its state alone;
 * both report whether the connection stands. Raw chunks then go through the caller's scanner,
 * which keeps its progress between calls, and SendHello runs once the scanner names a framing.
 */
#include "frontend/FrontConnection.h"

#include "app/Application.h"
#include "app/Event.h"
#include "app/ExceptionHandler.h"
#include "app/LanguageMan.h"
#include "app/RegistryConfig.h"
#include "net/Cipher.h"
#include "net/Socket.h"
#include "platform/MessageBox.h"

namespace FrontConnection {

namespace {

bool ConnectAndWait(Socket* socket, uint32_t address, uint16_t port) {
    socket->Connect(address, port);
    return socket->QueryConnected();
}

}  // namespace

uint32_t AddressOf(const ServerEntry& entry) {
    return static_cast<uint32_t>(entry.address[0]) | static_cast<uint32_t>(entry.address[1]) << 8 |
           static_cast<uint32_t>(entry.address[2]) << 16 | static_cast<uint32_t>(entry.address[3]) << 24;
}

bool OpenGreeted(uint32_t address, uint16_t port) {
    Socket* socket = Socket::Instance();
    if (!socket) return false;
    socket->SetRawMode(true);
    socket->Close();
    // The key and table mode of an earlier session must be gone before the new server's first
    // bytes arrive.
    socket->SetKey(Cipher::kDefaultKey);
    socket->SetTableMode(0);
    return ConnectAndWait(socket, address, port);
}

bool OpenHandOver(uint32_t address, uint16_t port) {
    Socket* socket = Socket::Instance();
    return socket && ConnectAndWait(socket, address, port);
}

void ShowFailure() {
    const LanguageMan* language = LanguageMan::Instance();
    const char16_t* text = language ? language->GetString(6) : nullptr;
    char16_t caption[256] = {};
    if (Application* app = Application::Instance()) app->GetProductName(caption, 256);
    platform::ShowMessageBox(caption, text ? text : u"");
}

bool OnRawBytes(GreetingScanner& scanner, const uint8_t* bytes, size_t n) {
    const GreetingScanner::Framing framing = scanner.Scan(bytes, n);
    // With None there is nothing to answer yet; the next chunk continues the same scan.
    if (framing == GreetingScanner::Framing::None) return false;
    SendHello(framing, [] {
        if (ExceptionHandler* handler = ExceptionHandler::Instance()) handler->SendOldLogs();
    });
    return true;
}

GreetingScanner::Framing ScanAndGreet(GreetingScanner& scanner, const Event& event,
                                      const std::function<void()>& beforeTag) {
    // Packets and other events stay away from the scanner, so its progress is not disturbed.
    if (!event.IsNetwork() || !event.raw) return GreetingScanner::Framing::None;
    const GreetingScanner::Framing framing = scanner.Scan(event.bytes.get(), event.length);
    if (framing == GreetingScanner::Framing::None) return framing;
    SendHello(framing, [] {
        if (ExceptionHandler* handler = ExceptionHandler::Instance()) handler->SendOldLogs();
    }, beforeTag);
    return framing;
}

bool OnRawEvent(GreetingScanner& scanner, const Event& event) {
    if (!event.IsNetwork() || !event.raw) return false;
    return OnRawBytes(scanner, event.bytes.get(), event.length);
}

}  // namespace FrontConnection
