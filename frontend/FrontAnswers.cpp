#include "frontend/FrontAnswers.h"

#include <string>
#include <vector>

#include "app/Application.h"
#include "app/FunctionObject.h"
#include "app/LanguageMan.h"
#include "frontend/ServerSession.h"
#include "net/Socket.h"
#include "net/packets/SVersionCheckPacket.h"
#include "ui/dialogs/AlertPane.h"

namespace FrontAnswers {

namespace {

void Quit() {
    if (Application* app = Application::Instance()) app->RequestQuit();
}

// One link of a list, picked at random: the servers behind them share the load.
void OpenOneOf(const std::vector<std::u16string>& links) {
    if (!links.empty()) ServerSession::OpenServerAddress(ServerSession::PickLink(links));
}

// The answer of the new-version offer: 0 the first list, 1 the second, 2 neither.
class NewVersionAnswer : public FunctionObject {
public:
    explicit NewVersionAnswer(SVersionCheckPacket* packet) : packet_(packet) {}
    // An alert closed without an answer (at shutdown) still lets the packet go.
    ~NewVersionAnswer() override { delete packet_; }
    void Call(uint32_t value) override {
        if (value == 0) OpenOneOf(packet_->firstLinks);
        if (value == 1) OpenOneOf(packet_->secondLinks);
        delete packet_;
        packet_ = nullptr;
        Quit();
    }
    size_t GetSize() const override { return sizeof(*this); }

private:
    SVersionCheckPacket* packet_;
};

// The answer of the patch alert: 1 starts the patcher with the answer's files (which ends the
// program), 0 ends it without.
class PatchAnswer : public FunctionObject {
public:
    explicit PatchAnswer(SVersionCheckPacket* packet) : packet_(packet) {}
    ~PatchAnswer() override { delete packet_; }
    void Call(uint32_t value) override {
        Application* app = Application::Instance();
        if (value == 1 && app) {
            app->LaunchPatcher(packet_->patchVersion, packet_->patchFiles);
        } else {
            Quit();
        }
        delete packet_;
        packet_ = nullptr;
    }
    size_t GetSize() const override { return sizeof(*this); }

private:
    SVersionCheckPacket* packet_;
};

}  // namespace

// The alert itself notes in the UI trace which string or text it shows.
AlertPane* AlertString(int number, Pane* parent, int32_t image1, int32_t image2, FunctionObject* answer) {
    const LanguageMan* language = LanguageMan::Instance();
    return new AlertPane(language ? language->GetString(number) : u"", parent, image1, image2, answer);
}

void AlertText(std::u16string_view text, Pane* parent, int32_t image1, int32_t image2, FunctionObject* answer) {
    const std::u16string copy(text);
    new AlertPane(copy.c_str(), parent, image1, image2, answer);
}

void HandleVersionAnswer(SVersionCheckPacket* packet) {
    switch (packet->result) {
    case SVersionCheckPacket::kGoOn:
        if (Socket* socket = Socket::Instance()) {
            socket->SetTableMode(packet->tableMode);
            socket->SetKey(reinterpret_cast<const char*>(packet->key));
        }
        break;
    case SVersionCheckPacket::kNewVersion:
        packet->SetAutoDelete(false);
        new ThreeItemsAlertPane(packet->message.c_str(), nullptr, 0, 1, 2, new NewVersionAnswer(packet));
        break;
    case SVersionCheckPacket::kPatch:
        packet->SetAutoDelete(false);
        AlertString(8, nullptr, 0, -1, new PatchAnswer(packet));
        break;
    default:
        break;
    }
}

}  // namespace FrontAnswers
