#include "frontend/FrontConnection.h"

#include "app/Application.h"
#include "app/Event.h"
#include "app/ExceptionHandler.h"
#include "app/LanguageMan.h"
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

bool OpenGreeted(uint32_t address, uint16_t port) {
    Socket* socket = Socket::Instance();
    if (!socket) return false;
    socket->SetRawMode(true);
    socket->Close();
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
    if (framing == GreetingScanner::Framing::None) return false;
    SendHello(framing, [] {
        if (ExceptionHandler* handler = ExceptionHandler::Instance()) handler->SendOldLogs();
    });
    return true;
}

bool OnRawEvent(GreetingScanner& scanner, const Event& event) {
    if (!event.IsNetwork() || !event.raw) return false;
    return OnRawBytes(scanner, event.bytes.get(), event.length);
}

}  // namespace FrontConnection
