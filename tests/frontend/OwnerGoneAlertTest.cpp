// A server message closes a front-end dialog while an alert it opened is up, then the player
// answers the alert: the alert went with its dialog, so nothing is read from the deleted dialog
// (the sanitizer build checks), no link opens, the program does not end and nothing is sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/Event.h"
#include "frontend/LoginDialogPane.h"
#include "frontend/MakeInfoDialog.h"
#include "frontend/SelectServerDialog.h"
#include "frontend/ServerSession.h"
#include "frontend/ZemkoClubAuthDialog.h"
#include "net/packets/SBrowserPacket.h"
#include "platform/Echo.h"
#include "platform/Process.h"
#include "tests/frontend/ClubRig.h"
#include "tests/frontend/FrontRig.h"
#include "tests/frontend/MenuRig.h"
#include "tests/support/TempDir.h"
#include "ui/core/PaneMan.h"
#include "ui/core/PaneRef.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"

namespace {

// What a row leaves for the common checks.
struct Outcome {
    PaneRef<Pane> dialog;
    PaneRef<ModalDialogPane> alert;
    // What went out so far: client messages the server logged, requests to other services.
    std::function<size_t()> sent;
};

size_t ClientLines(const std::vector<std::string>& log) {
    size_t n = 0;
    for (const std::string& line : log) n += line.find(" C ") != std::string::npos ? 1 : 0;
    return n;
}

// Answers the alert with its first button, as a click that was already on its way.
void AnswerFirst(ModalDialogPane* alert) {
    if (dynamic_cast<ThreeItemsAlertPane*>(alert))
        alert->OnCommand(0, 0);
    else
        alert->OnCommand(1, 0);
}

// The server dialog offers the new version; the terms then close it.
void ServerDialogRow(Outcome& out, const std::function<void(const std::function<void()>&)>& answerWithin) {
    SelectServerDialog::SetEcho([](const platform::EchoTarget*, size_t count, const uint8_t*, size_t, uint32_t,
                                   const platform::StopSignal&, uint32_t* times) { std::fill(times, times + count, 5u); });
    SelectServerDialog::SetTermsStep([](const std::u16string&) {});
    testsupport::TempDir folder;
    testserver::Options options;
    options.port = 0;
    options.language = 1;
    fronttest::FrontRig rig(options, &folder);
    rig.LoadDefaultSkin();
    auto* dialog = new SelectServerDialog(rig.Folder());
    out.dialog = dialog;
    ASSERT_TRUE(rig.PumpUntil([&] {
        return dialog->GetListPane() && dialog->GetListPane()->GetCount() == 2 &&
               dialog->GetControl(SelectServerDialog::kConnect)->IsEnabled();
    })) << rig.LogText();
    dialog->OnCommand(SelectServerDialog::kConnect, 0);
    out.alert = fronttest::OfferNewVersion(*dialog, u"https://127.0.0.1/first", u"https://127.0.0.1/second");
    ASSERT_NE(out.alert.Get(), nullptr);
    ASSERT_NE(out.alert.Get(), dialog);
    ASSERT_TRUE(rig.PumpUntil([] { return SkinMan::Instance()->GetDialog(SelectServerDialog::kKind) == nullptr; }))
        << rig.LogText();
    out.sent = [&rig] { return ClientLines(rig.Server().Log()); };
    answerWithin([&] { rig.PumpUntil([&] { return !out.dialog; }); });
    SelectServerDialog::SetEcho({});
    SelectServerDialog::SetTermsStep({});
}

// The login dialog offers a web page; a login answer of 0 then closes it.
void LoginDialogRow(Outcome& out, const std::function<void(const std::function<void()>&)>& answerWithin) {
    menutest::MenuRig rig(1);
    rig.Menu(1, 0);
    ASSERT_TRUE(rig.Connect());
    auto* login = dynamic_cast<LoginDialogPane*>(SkinMan::Instance()->GetDialog(LoginDialogPane::kKind));
    ASSERT_NE(login, nullptr);
    out.dialog = login;
    std::vector<uint8_t> page{104, 1};
    const std::string address = "https://127.0.0.1/page";
    const std::string text = "Visit the page?";
    page.push_back(static_cast<uint8_t>(address.size()));
    page.insert(page.end(), address.begin(), address.end());
    page.push_back(0);
    page.push_back(static_cast<uint8_t>(text.size()));
    page.insert(page.end(), text.begin(), text.end());
    rig.SendRaw(page);
    ASSERT_TRUE(rig.WaitTrace("alert TVisit the page?"));
    out.alert = rig.TopModal();
    ASSERT_NE(out.alert.Get(), nullptr);
    rig.SendRaw(menutest::CheckPayload(0, ""));
    ASSERT_TRUE(rig.PumpUntil([] { return SkinMan::Instance()->GetDialog(LoginDialogPane::kKind) == nullptr; }));
    out.sent = [&rig] { return ClientLines(rig.Server().Log()); };
    answerWithin([&] { rig.PumpUntil([&] { return !out.dialog; }); });
}

// The club dialog is sent an address for another host, which it refuses with an alert; a second
// authorisation, which the club service accepts, then closes the dialog under that alert.
void ClubDialogRow(Outcome& out, const std::function<void(const std::function<void()>&)>& answerWithin) {
    menutest::MenuRig rig(0);
    clubtest::ClubRig club(std::map<std::string, std::string>{{"zemkofan1", "pass1"}});
    ASSERT_TRUE(club.Start()) << club.Error();
    ASSERT_TRUE(club.Settings(true));
    if (!SkinMan::Instance()->GetHolder(MakeInfoDialog::kHolder)) {
        Rect all{0, 0, 600, 800};
        SkinMan::Instance()->CreateHolder(MakeInfoDialog::kHolder, 1)->Register(&all, nullptr, nullptr, 2);
    }
    auto* dialog = new ZemkoClubAuthDialog(1);
    out.dialog = dialog;
    for (uint16_t frame = 0; frame <= ZemkoClubAuthDialog::kOpenFrame; ++frame)
        rig.Advance(ZemkoClubAuthDialog::kStepMs);
    const std::pair<int32_t, const char16_t*> fields[] = {{ZemkoClubAuthDialog::kId, u"zemkofan1"},
                                                          {ZemkoClubAuthDialog::kPassword, u"pass1"}};
    for (const auto& [index, text] : fields) {
        auto* edit = dynamic_cast<TextEditControlPane*>(dialog->GetControl(index));
        ASSERT_NE(edit, nullptr) << index;
        edit->SetText(text);
    }
    auto authorise = [&](std::u16string format) {
        Event data(EventKind::NetworkData);
        auto* packet = new SBrowserPacket();
        packet->subType = SBrowserPacket::kAuthorisation;
        packet->first = std::move(format);
        data.packet.reset(packet);
        dialog->OnPacketEvent(&data);
    };
    std::u16string elsewhere = club.Format();
    elsewhere.replace(elsewhere.find(u"localhost"), 9, u"127.0.0.1");
    authorise(elsewhere);
    out.alert = rig.TopModal();
    ASSERT_NE(dynamic_cast<AlertPane*>(out.alert.Get()), nullptr);
    authorise(club.Format());
    ASSERT_EQ(club.Responder().RequestCount(), 1u);
    ASSERT_EQ(dialog->IsAuthorised(), 1u);
    for (int step = 0; step < 20 && SkinMan::Instance()->GetDialog(ZemkoClubAuthDialog::kKind); ++step)
        rig.Advance(ZemkoClubAuthDialog::kStepMs);
    ASSERT_EQ(SkinMan::Instance()->GetDialog(ZemkoClubAuthDialog::kKind), nullptr);
    // Messages to the game server and requests to the club service alike.
    out.sent = [&] { return ClientLines(rig.Server().Log()) + club.Responder().RequestCount(); };
    answerWithin([&] { rig.PumpUntil([&] { return !out.dialog; }); });
}

struct Row {
    const char* dialog;
    const char* alert;
    const char* closing;
    void (*run)(Outcome&, const std::function<void(const std::function<void()>&)>&);
};

const Row kRows[] = {
    {"server selection", "new version offer", "terms", ServerDialogRow},
    {"login", "web page offer", "login answer 0", LoginDialogRow},
    {"club check", "address refused", "an accepted second authorisation", ClubDialogRow},
};

TEST(OwnerGoneAlerts, AnAlertAnsweredAfterItsDialogClosedDoesNothing) {
    ModalDialogPane::SetPause([](uint32_t) {});
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.dialog) + ", " + row.alert + ", " + row.closing);
        std::vector<std::u16string> opened;
        platform::SetAddressOpener([&](std::u16string_view a) {
            opened.emplace_back(a);
            return true;
        });
        Outcome out;
        row.run(out, [&](const std::function<void()>& untilDeleted) {
            const size_t before = out.sent();
            // The alert went with its dialog; a click already on its way is not heard.
            if (ModalDialogPane* alert = out.alert.Get()) {
                EXPECT_FALSE(alert->IsRegistered());
                AnswerFirst(alert);
            }
            untilDeleted();
            EXPECT_FALSE(out.dialog);
            EXPECT_FALSE(out.alert);
            EXPECT_EQ(out.sent(), before);
            EXPECT_TRUE(opened.empty());
            EXPECT_FALSE(Application::Instance()->IsQuitting());
        });
        platform::SetAddressOpener(nullptr);
    }
    ModalDialogPane::SetPause(nullptr);
}

}  // namespace
