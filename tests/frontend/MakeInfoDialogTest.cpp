// The account form in each language: its pages and controls, the checks of the OK command, the
// request as the test server reads it, the summary, the answers of the server and the waits on
// the pane manager's clock, the keyboard and the frame animations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/BlackHole.h"
#include "app/ChangeMan.h"
#include "app/DATFilePool.h"
#include "app/Event.h"
#include "app/EventMan.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "frontend/CharSelectDialog.h"
#include "frontend/MakeInfoDialog.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "graphics/ImageLib.h"
#include "graphics/ImagePool.h"
#include "net/Packet.h"
#include "net/packets/SCheckPacket.h"
#include "platform/Text.h"
#include "platform/UniAPI.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tools/testserver/lib/Messages.h"
#include "tools/worldgen/lib/DefaultSkin.h"
#include "tools/worldgen/lib/SkinWriter.h"
#include "tools/worldgen/lib/UiSprites.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/RadioGroupControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/AlertPane.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"

namespace {

using M = MakeInfoDialog;
using TextLines = std::vector<std::string>;

// A packet the form sent, as the test server reads it.
struct Sent {
    std::string name;
    testserver::ClientMessage message;
};

// The skin of the forms that ask for two detail texts: records 4 and 5 are custom texts and
// the form has eight controls.
std::vector<uint8_t> DetailSkinSprites(worldgen::SkinDesc& skin) {
    using worldgen::SkinControlDesc;
    auto rec = [](uint8_t type, int16_t top, int16_t left, int16_t h, int16_t w) {
        SkinControlDesc c;
        c.type = type;
        c.top = top, c.left = left, c.bottom = static_cast<int16_t>(top + h), c.right = static_cast<int16_t>(left + w);
        return c;
    };
    skin.dialogs[M::kKind].controls = {rec(4, 0, 0, 300, 320),  rec(1, 40, 120, 18, 170), rec(1, 70, 120, 18, 170),
                                       rec(1, 100, 120, 18, 170), rec(13, 140, 120, 18, 170), rec(13, 170, 120, 18, 170),
                                       rec(0, 250, 40, 24, 96),   rec(0, 250, 184, 24, 96)};
    worldgen::YPFFileDesc file;
    worldgen::AddPanelObject(file, 320, 300, 11, 0x1111, 0x2222);
    for (int i = 0; i < 5; ++i) file.objects.emplace_back();
    worldgen::AddButtonObject(file, "OK", 96, 24);
    worldgen::AddButtonObject(file, "CANCEL", 96, 24);
    return file.Build();
}

class AccountForm : public ::testing::Test {
protected:
    AccountForm() {
        panes.SetClock([this] { return now; });
        // The generated world beside the test program: its strings, alert sprites and fonts.
        const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        EXPECT_TRUE(archives.Open(0, platform::FromUtf8((folder / "Basic.dat").string()), false));
        EXPECT_TRUE(archives.Open(FontImageLib::kFontSlot, platform::FromUtf8((folder / "Font.dat").string()), true));
        fonts = std::make_unique<FontImageLib>();
        fonts->SetFace(0);
        // Small: the frames the ticks draw are not looked at.
        canvas = std::make_unique<Canvas>(64, 64);
        canvas->Create(0);
        previousCanvas = Canvas::SetCurrent(canvas.get());
        UITrace::Enable(true);
        UITrace::Take();
        ModalDialogPane::SetPause([this](uint32_t ms) { pauses.push_back(ms); });
        M::SetSender([this](CPacket* packet) { Catch(packet); });
    }
    ~AccountForm() override {
        CloseForm();
        M::SetSender(nullptr);
        ModalDialogPane::SetPause(nullptr);
        UITrace::Take();
        UITrace::Enable(false);
        Canvas::SetCurrent(previousCanvas);
        skins.reset();
        language.reset();
        UniAPI::SetCurrentCodePage(437);
    }

    // The form of a language over the world's skin or the detail skin, opened on its page.
    void Open(int languageIndex, bool detailSkin) {
        language = std::make_unique<LanguageMan>(languageIndex);
        if (detailSkin) {
            // Built once per test program: the rows of a table open it again and again.
            static const worldgen::ArchiveWriter detail = [] {
                worldgen::SkinDesc desc = worldgen::DefaultSkinDesc();
                std::vector<std::vector<uint8_t>> sprites(worldgen::kSkinLayoutEntry);
                sprites[M::kKind + 1] = DetailSkinSprites(desc);
                return worldgen::BuildSkinArchive(worldgen::BuildSkinLayout(desc), sprites);
            }();
            detail.WriteTo(dir.Join("Form.skn"));
        } else {
            testsupport::WriteDefaultSkin(dir.Join("Form.skn"));
        }
        skins = std::make_unique<SkinMan>(dir.WJoin("Form.skn"), u"");
        Holder* holder = skins->CreateHolder(M::kHolder, 1);
        Rect r{0, 0, 600, 800};
        holder->Register(&r, nullptr, nullptr, 2);
        form = new MakeInfoDialog(nullptr);
        Advance(11 * M::kFrameStepMs);
        UITrace::Take();
    }

    // The form, its holder and every alert gone, for the next row.
    void CloseForm() {
        if (skins) {
            // The club dialog the closing form may have made goes as well.
            skins->CloseAllDialogs();
            skins->CloseAllHolders();
        }
        for (AlertPane* alert = TopAlert(); alert; alert = TopAlert()) alert->Close();
        bin.Flush();
        bin.Flush();
        skins.reset();
        form = nullptr;
    }

    // A filled form whose request went out.
    void SendRequest(int languageIndex) {
        packets.clear();
        Open(languageIndex, languageIndex >= 2);
        Fill(u"abc", u"pw", u"pw");
        Confirm();
        UITrace::Take();
    }

    void Advance(uint32_t ms) {
        // Step by step, so that every timer falls due on its own tick.
        for (uint32_t left = ms; left > 0;) {
            const uint32_t step = std::min<uint32_t>(left, 10);
            now += step;
            left -= step;
            panes.Tick();
        }
    }

    // One tick after a long wait.
    void Jump(uint32_t ms) {
        now += ms;
        panes.Tick();
    }

    void Catch(CPacket* packet) {
        std::unique_ptr<CPacket> owned(packet);
        uint8_t buffer[4096];
        uint32_t length = sizeof buffer;
        ASSERT_TRUE(packet->Encode(buffer, &length));
        Sent sent;
        sent.name = packet->GetName();
        std::string why;
        EXPECT_TRUE(testserver::ReadClientMessage(buffer, length, language->GetLanguage(), &sent.message, &why)) << why;
        // Nothing behind the fields the server reads.
        EXPECT_EQ(sent.message.consumed, length) << sent.name;
        sent.message.texts.resize(5);
        sent.message.numbers.resize(5);
        packets.push_back(std::move(sent));
    }

    TextEditControlPane* Edit(int32_t index) const { return dynamic_cast<TextEditControlPane*>(form->GetControl(index)); }
    void Type(int32_t index, const std::u16string& text) {
        ASSERT_NE(Edit(index), nullptr) << index;
        Edit(index)->SetText(text.c_str());
        form->UpdateControls();
    }
    void Fill(const std::u16string& id, const std::u16string& password, const std::u16string& again) {
        Type(M::kUserId, id);
        Type(M::kPassword, password);
        Type(M::kPasswordAgain, again);
    }
    bool Shown(int32_t index) const { return form->GetControl(index)->IsShown(); }
    bool Enabled(int32_t index) const { return form->GetControl(index)->IsEnabled() != 0; }
    std::string ShownControls() const {
        std::string out;
        for (int32_t i = 0; i < form->GetControlCount(); ++i)
            if (Shown(i)) out += (out.empty() ? "" : " ") + std::to_string(i);
        return out;
    }

    AlertPane* TopAlert() const { return dynamic_cast<AlertPane*>(panes.TopModal()); }
    // Answers the alert on top with its first (1) or second (0) button.
    void Answer(uint32_t answer) {
        AlertPane* alert = TopAlert();
        ASSERT_NE(alert, nullptr);
        alert->OnCommand(answer == 1 ? alert->GetDefaultButton() : alert->GetCancelButton(), 0);
        bin.Flush();
    }
    void Key(uint8_t key, uint8_t modifiers = 0) {
        Event e(EventKind::KeyDown);
        e.key = key;
        e.modifiers = modifiers;
        EXPECT_TRUE(form->OnKeyEvent(&e));
    }
    void Reply(uint8_t code, const std::u16string& text = u"") {
        Event e(EventKind::NetworkData);
        auto* check = new SCheckPacket();
        check->code = code;
        check->message = text;
        e.packet.reset(check);
        // Through the layers, past the dimmer and the alerts above the form.
        EXPECT_TRUE(panes.Route(&e));
        e.packet.release();
        delete check;
    }
    // OK, the looks alert answered "go on", the summary confirmed.
    void Confirm() {
        form->OnCommand(M::kOk, 0);
        Answer(1);  // looks not chosen: continue
        Answer(1);  // the summary
    }
    std::vector<std::string> SentNames() const {
        std::vector<std::string> names;
        for (const Sent& s : packets) names.push_back(s.name);
        return names;
    }

    testsupport::IsolatedXdg xdg;
    testsupport::TempDir dir;
    Application app{nullptr, u"Zemko", u"Morvai"};
    BlackHole bin;
    ChangeMan changes;
    EventMan events;
    PaneMan panes;
    uint32_t now = 1000;
    DATFilePool archives;
    ImagePool pool{[this] { return now; }};
    ImageLib images;
    std::unique_ptr<FontImageLib> fonts;
    std::unique_ptr<Canvas> canvas;
    Canvas* previousCanvas = nullptr;
    std::unique_ptr<LanguageMan> language;
    std::unique_ptr<SkinMan> skins;
    MakeInfoDialog* form = nullptr;
    std::vector<Sent> packets;
    std::vector<uint32_t> pauses;
};

struct LanguageRow {
    int language;
    bool detailSkin;
    std::string shownOnOpen;  // the controls shown once the opening has played
    bool okAfterFilling;      // the OK button once the three fields are filled
};

const LanguageRow kLanguages[] = {
    {0, false, "0 1 2 3 4 5 6 7 11 12 13", false},  // the club question still waits for an answer
    {1, false, "0 1 2 3 5 6 7 11 12 13", true},     // the world's skin: its radio group is no text field
    {2, true, "0 1 2 3 4 5 6 7", true},
    {3, true, "0 1 2 3 4 5 6 7", true},
};

TEST_F(AccountForm, EachLanguageOpensItsPageWithItsLimits) {
    for (const LanguageRow& row : kLanguages) {
        SCOPED_TRACE(row.language);
        Open(row.language, row.detailSkin);
        EXPECT_EQ(AccountWaitTimeout, row.language == 3 ? 30000u : 10000u);
        EXPECT_EQ(ShownControls(), row.shownOnOpen);
        EXPECT_FALSE(Enabled(M::kOk));
        EXPECT_TRUE(Enabled(M::kCancel));
        EXPECT_EQ(form->GetFocus(), M::kUserId);
        EXPECT_EQ(form->GetState(), M::kEditing);
        // Field limits: the id by language, the passwords 8 and masked, language 2's second
        // detail 32.
        const std::u16string longText(40, u'a');
        Fill(longText, longText, longText);
        EXPECT_EQ(Edit(M::kUserId)->GetText().size(), row.language == 0 ? 6u : 12u);
        EXPECT_EQ(Edit(M::kPassword)->GetText().size(), 8u);
        EXPECT_EQ(Edit(M::kPasswordAgain)->GetText().size(), 8u);
        EXPECT_EQ(Enabled(M::kOk), row.okAfterFilling);
        if (row.detailSkin) {
            Type(M::kSecondDetail, longText);
            EXPECT_EQ(Edit(M::kSecondDetail)->GetText().size(), row.language == 2 ? 32u : 40u);
        }
        if (row.language == 0) {
            auto* radio = dynamic_cast<RadioGroupControlPane*>(form->GetControl(M::kFirstDetail));
            ASSERT_NE(radio, nullptr);
            EXPECT_EQ(radio->GetItemCount(), 2);
            EXPECT_EQ(radio->GetValue(), -1);
            radio->SetValue(0);
            form->UpdateControls();
            EXPECT_TRUE(Enabled(M::kOk));
        }
        CloseForm();
    }
}

TEST_F(AccountForm, OpeningAndClosingPlayTheirFrames) {
    Open(0, false);
    auto* frame = dynamic_cast<ImageControlPane*>(form->GetControl(M::kFrame));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrame(), 10);
    // A new opening from frame 0: one frame each 70 ms, the page's controls at frame 10.
    frame->SetFrame(0);
    UITrace::Take();
    form->ShowPage(2, nullptr);
    EXPECT_FALSE(Shown(M::kUserId));
    std::vector<int> seen;
    for (int step = 0; step < 11; ++step) {
        Advance(M::kFrameStepMs);
        seen.push_back(frame->GetFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}));
    EXPECT_EQ(ShownControls(), "0 1 2 3 6 7 8 11 12 13");
    EXPECT_EQ(UITrace::Take(), (TextLines{"show 12", "opened 12 page 2"}));

    // Picking an answer to the club question closes the form: 10, 5, 4, ..., 0, then hidden.
    form->ShowPage(0, nullptr);
    Advance(2 * M::kFrameStepMs);
    ASSERT_TRUE(Shown(M::kFirstDetail));
    form->OnCommand(M::kFirstDetail, 2);
    EXPECT_EQ(form->GetClubChoice(), 0u);
    EXPECT_FALSE(Shown(M::kUserId));
    seen.clear();
    for (int step = 0; step < 7; ++step) {
        Advance(M::kFrameStepMs);
        seen.push_back(frame->GetFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2, 1, 0, 0}));
    EXPECT_FALSE(form->IsShown());

    // Back from the club dialog with a confirmed name: page 1 shows it, cut to 24 characters.
    form->ShowPage(1, u"abcdefghijklmnopqrstuvwxyz");
    Advance(11 * M::kFrameStepMs);
    EXPECT_TRUE(form->IsShown());
    EXPECT_EQ(ShownControls(), "0 1 2 3 6 7 9 10 11 12 13");
    EXPECT_EQ(Edit(M::kClubName)->GetText(), u"abcdefghijklmnopqrstuvwx");
    EXPECT_FALSE(Enabled(M::kFirstDetail));
}

struct RequestRow {
    int language;
    bool detailSkin;
    std::vector<std::u16string> texts;  // as the test server reads them
    uint32_t isp;
};

TEST_F(AccountForm, TheRequestCarriesTheFieldsOfTheLanguage) {
    const RequestRow rows[] = {
        {0, false, {u"abc", u"pw", u"", u"", u""}, 0},
        {1, false, {u"abcdefghijkl", u"pw", u"", u"", u""}, 0},
        {2, true, {u"abc", u"pw", u"mail@x", u"Name", u""}, 0},
        {3, true, {u"abc", u"pw", u"mail@x", u"Name", u""}, 0},
    };
    for (const RequestRow& row : rows) {
        SCOPED_TRACE(row.language);
        packets.clear();
        Open(row.language, row.detailSkin);
        if (row.language == 0) {
            form->ShowPage(2, nullptr);
            Advance(11 * M::kFrameStepMs);
            UITrace::Take();
        }
        Fill(row.texts[0], u"pw", u"pw");
        if (row.detailSkin) {
            Type(M::kFirstDetail, u"mail@x");
            Type(M::kSecondDetail, u"Name");
        } else if (row.language == 1) {
            Type(M::kSecondDetail, u"Name");  // typed, and not sent in this language
        }
        ASSERT_TRUE(Enabled(M::kOk));
        Confirm();
        ASSERT_EQ(SentNames(), (std::vector<std::string>{"CNewUserPacket"}));
        const testserver::ClientMessage& m = packets[0].message;
        EXPECT_EQ(m.texts[0], row.texts[0]);
        EXPECT_EQ(m.texts[1], u"pw");
        if (row.language >= 2) {
            EXPECT_EQ(m.texts[2], row.texts[2]);
            EXPECT_EQ(m.texts[3], row.texts[3]);
            EXPECT_EQ(m.numbers[0], row.isp);
        } else {
            EXPECT_EQ(m.texts[2], u"");  // the club account name, empty without a club account
        }
        EXPECT_EQ(form->GetState(), M::kAccountSent);
        EXPECT_TRUE(form->IsWaiting());
        EXPECT_FALSE(form->HasPendingRequest());
        // The looks question, the summary (a formatted text) and the wait.
        const TextLines trace = UITrace::Take();
        ASSERT_EQ(trace.size(), 3u);
        EXPECT_EQ(trace[0], "alert S78");
        EXPECT_EQ(trace[1].rfind("alert TUser ID", 0), 0u) << trace[1];
        EXPECT_EQ(trace[2], "alert S82");
        Reply(4, u"taken");
        CloseForm();
    }
}

TEST_F(AccountForm, TheFormIsCheckedBeforeAnythingIsSent) {
    struct Row {
        int language;
        std::u16string id, password, again;
        TextLines trace;
        int32_t focusAfter;  // once the alert was acknowledged
    };
    // Language 2: seven characters of two bytes each are 14 bytes in the code page.
    const Row rows[] = {
        {1, u"abcdefghijkl", u"pw", u"pw", {"alert S78"}, M::kUserId},
        {2, u"あいうえおかき", u"pw", u"pw", {"alert S88"}, M::kUserId},
        {2, u"あいうえおか", u"pw", u"pw", {"alert S78"}, M::kUserId},
        {2, u"ｱｲｳｴｵｶｷ", u"pw", u"pw", {"alert S78"}, M::kUserId},  // one byte each
        {3, u"中文帳號名稱", u"pw", u"pw", {"alert S78"}, M::kUserId},
        {3, u"中文帳號名稱七", u"pw", u"pw", {"alert S88"}, M::kUserId},
        {1, u"abc", u"pw", u"pW", {"alert S77"}, M::kPassword},
        {0, u"abc", u"pw", u"px", {"alert S77"}, M::kPassword},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::ToUtf8(row.id) + " " + std::to_string(row.language));
        Open(row.language, row.language >= 2);
        Fill(row.id, row.password, row.again);
        form->OnCommand(M::kPasswordAgain, 0);  // the focus elsewhere first
        ASSERT_EQ(form->GetFocus(), M::kPasswordAgain);
        form->OnCommand(M::kOk, 0);
        EXPECT_EQ(UITrace::Take(), row.trace);
        if (row.trace[0] != "alert S78") {
            Answer(1);
            EXPECT_EQ(form->GetFocus(), row.focusAfter);
            EXPECT_EQ(form->GetFailedField(), row.focusAfter);
        } else {
            Answer(0);  // back to the form
            EXPECT_EQ(TopAlert(), nullptr);
        }
        EXPECT_TRUE(packets.empty());
        EXPECT_EQ(form->GetState(), M::kEditing);
        CloseForm();
    }
}

TEST_F(AccountForm, TheSummaryListsTheForm) {
    Open(0, false);
    Fill(u"abc", u"pw", u"pw");
    const std::u16string id = std::u16string(language->GetString(72)) + u" \t: abc";
    EXPECT_EQ(form->SummaryText(), id + u"\n" + language->GetString(86) + u" \t: " + language->GetString(87) + u"\n\n" +
                                       language->GetString(76));
    form->ShowPage(1, u"clubber");
    Advance(11 * M::kFrameStepMs);
    EXPECT_EQ(form->SummaryText(), id + u"\n" + language->GetString(86) + u" \t: clubber@" + M::kClubMailDomain +
                                       u"\n\n" + language->GetString(76));

    // The second button of the summary sends nothing and leaves the form as it was.
    form->OnCommand(M::kOk, 0);
    Answer(1);
    Answer(0);
    EXPECT_TRUE(packets.empty());
    EXPECT_EQ(form->GetState(), M::kEditing);
    EXPECT_TRUE(form->HasPendingRequest());
    EXPECT_FALSE(form->IsWaiting());
    CloseForm();

    Open(2, true);
    Fill(u"abc", u"pw", u"pw");
    Type(M::kFirstDetail, u"me@here");
    Type(M::kSecondDetail, u"Me");
    EXPECT_EQ(form->SummaryText(), std::u16string(language->GetString(72)) + u" \t: abc\n" + language->GetString(73) +
                                       u" \t: me@here\n" + language->GetString(75) + u" : Me\n\n" +
                                       language->GetString(76));
}

TEST_F(AccountForm, TheServersAnswersDecideTheNextStep) {
    struct Row {
        uint8_t code;
        int32_t failedField;
    };
    const Row refusals[] = {{3, 1}, {4, 1}, {17, 2}, {18, 1}, {26, 1}, {31, 1}, {5, 0}};
    for (const Row& row : refusals) {
        SCOPED_TRACE(row.code);
        SendRequest(1);
        form->OnCommand(M::kPasswordAgain, 0);  // the focus away from the fields the answer names
        Reply(row.code, u"no");
        EXPECT_EQ(SentNames(), (std::vector<std::string>{"CNewUserPacket", "CCancelNewUserPacket"}));
        EXPECT_EQ(form->GetState(), M::kStopped);
        EXPECT_EQ(form->GetFailedField(), row.failedField);
        EXPECT_FALSE(form->IsWaiting());
        EXPECT_EQ(UITrace::Take(), (TextLines{"alert Tno"}));
        Answer(1);
        EXPECT_EQ(form->GetFocus(), row.failedField > 0 ? row.failedField : M::kPasswordAgain);
        // Still usable: OK starts over with a new request.
        Confirm();
        EXPECT_EQ(packets.size(), 3u);
        EXPECT_EQ(form->GetState(), M::kAccountSent);
        CloseForm();
    }
}

TEST_F(AccountForm, BothAcceptancesSendTheLooksAndCloseTheDialogs) {
    for (int languageIndex : {1, 3}) {
        SCOPED_TRACE(languageIndex);
        SendRequest(languageIndex);
        Reply(0);
        ASSERT_EQ(SentNames(), (std::vector<std::string>{"CNewUserPacket", "CNewUserInfoPacket"}));
        EXPECT_EQ(form->GetState(), M::kLooksSent);
        EXPECT_TRUE(form->IsWaiting());
        EXPECT_EQ(TopAlert(), nullptr);  // the wait alert is gone
        // The hair dialog's choices, when it stands beside the form.
        const auto* hair = dynamic_cast<const CharSelectDialog*>(skins->GetDialog(11));
        const Color colour = hair ? hair->GetHairColor() : Color{};
        const testserver::ClientMessage& looks = packets[1].message;
        EXPECT_EQ(looks.numbers[0], hair ? hair->GetShape() : 0u);
        EXPECT_EQ(looks.numbers[1], hair ? static_cast<uint8_t>(hair->GetHairStyle()) : 0u);
        EXPECT_EQ(looks.numbers[2], colour.r);
        EXPECT_EQ(looks.numbers[3], colour.g);
        EXPECT_EQ(looks.numbers[4], colour.b);
        Reply(0, u"welcome");
        EXPECT_EQ(packets.size(), 2u);
        EXPECT_EQ(skins->GetDialog(M::kKind), nullptr);
        EXPECT_EQ(skins->GetHolder(M::kHolder), nullptr);
        // Language 3 shows the text over the login dialog it opens (kind 1, focus on its id
        // field); the others before closing.
        EXPECT_EQ(UITrace::Take(),
                  languageIndex == 3
                      ? (TextLines{"close 12", "build 1", "focus TextEditControlPane", "alert Twelcome"})
                      : (TextLines{"alert Twelcome", "close 12"}));
        CloseForm();
    }
}

TEST_F(AccountForm, TheWaitTimesOutAndALateAcceptanceIsGivenUp) {
    for (int languageIndex : {1, 3}) {
        SCOPED_TRACE(languageIndex);
        SendRequest(languageIndex);
        const uint32_t limit = languageIndex == 3 ? 30000 : 10000;
        Jump(limit - 20);
        EXPECT_TRUE(form->IsWaiting());
        EXPECT_EQ(form->GetState(), M::kAccountSent);
        Jump(40);
        EXPECT_FALSE(form->IsWaiting());
        EXPECT_EQ(form->GetState(), M::kStopped);
        EXPECT_EQ(UITrace::Take(), (TextLines{"alert S13"}));
        EXPECT_EQ(packets.size(), 1u);  // nothing goes to the server at the time-out
        Answer(1);
        // The account the server made after all is given up; the form stays.
        Reply(0);
        EXPECT_EQ(SentNames(), (std::vector<std::string>{"CNewUserPacket", "CCancelNewUserPacket"}));
        EXPECT_EQ(form->GetState(), M::kStopped);
        EXPECT_EQ(skins->GetDialog(M::kKind), form);
        CloseForm();
    }
}

// Before the summary is confirmed nothing went out: an answer then is nobody's. It neither closes
// the form under its alert (nor opens the login dialog in language 3) nor cancels an account.
TEST_F(AccountForm, AnAnswerBeforeAnyRequestChangesNothing) {
    for (int languageIndex : {1, 3}) {
        for (uint8_t code : {0, 17}) {
            SCOPED_TRACE(std::to_string(languageIndex) + " code " + std::to_string(code));
            Open(languageIndex, languageIndex >= 2);
            Fill(u"abc", u"pw", u"px");
            form->OnCommand(M::kOk, 0);
            ASSERT_EQ(UITrace::Take(), (TextLines{"alert S77"}));
            AlertPane* alert = TopAlert();
            Reply(code, u"welcome");
            EXPECT_EQ(UITrace::Take(), TextLines{});
            EXPECT_TRUE(packets.empty());
            EXPECT_EQ(form->GetState(), M::kEditing);
            EXPECT_EQ(skins->GetDialog(M::kKind), form);
            EXPECT_EQ(TopAlert(), alert);
            Answer(1);
            EXPECT_EQ(form->GetFocus(), M::kPassword);
            CloseForm();
        }
    }
}

TEST_F(AccountForm, TheWaitAlertMayGoFirstAndNeverOutlivesTheForm) {
    SendRequest(1);
    AlertPane* wait = TopAlert();
    ASSERT_NE(wait, nullptr);
    wait->Close();  // closed by someone else
    bin.Flush();
    Reply(0);
    EXPECT_EQ(form->GetState(), M::kLooksSent);

    // A form that goes while a request is pending takes its wait alert with it.
    CloseForm();
    SendRequest(1);
    ASSERT_NE(TopAlert(), nullptr);
    skins->DetachDialog(M::kKind, true);
    bin.Flush();
    bin.Flush();
    EXPECT_EQ(TopAlert(), nullptr);
}

TEST_F(AccountForm, TheMouseIsOverTheFormInsideItsRectangle) {
    Open(1, false);
    Rect r;
    form->GetParentRect(&r);
    const struct {
        int32_t y, x;
        bool over;
    } points[] = {{r.top, r.left, true}, {r.bottom - 1, r.right - 1, true}, {r.top - 1, r.left, false},
                  {r.top, r.right, false}, {r.bottom, r.left + 5, false}};
    for (const auto& p : points) {
        events.OnMouseMove(p.y, p.x, now);
        EXPECT_EQ(form->IsMouseOver(), p.over) << p.y << " " << p.x;
    }
}

TEST_F(AccountForm, TabWalksTheFocusableControlsBothWays) {
    Open(1, false);
    std::vector<int32_t> forward;
    for (int i = 0; i < 4; ++i) {
        Key(9);
        forward.push_back(form->GetFocus());
    }
    // Text fields take the focus: 1, 2, 3, the second detail (5), then round again.
    EXPECT_EQ(forward, (std::vector<int32_t>{2, 3, 5, 1}));
    std::vector<int32_t> backward;
    for (int i = 0; i < 4; ++i) {
        Key(9, Modifier::Shift);
        backward.push_back(form->GetFocus());
    }
    EXPECT_EQ(backward, (std::vector<int32_t>{5, 3, 2, 1}));
    // Only the keys of the focus control are on.
    for (int32_t i : {1, 2, 3, 5})
        EXPECT_EQ(form->GetControl(i)->GetInputFlags() & InputClass::Key, i == 1 ? InputClass::Key : 0u) << i;

    // A form whose one focusable control has the focus keeps it there.
    // Without a focus the walk starts at the first control, or backwards at the last.
    for (const bool backward : {false, true}) {
        int32_t focus = -1;
        M::StepFocus(*form, focus, backward);
        EXPECT_EQ(focus, backward ? 5 : 1);
    }

    for (int32_t i : {2, 3, 5}) form->GetControl(i)->Disable();
    Key(9);
    EXPECT_EQ(form->GetFocus(), 1);
}

TEST_F(AccountForm, EnterAndEscPressTheirButtons) {
    Open(1, false);
    // Enter with the OK button disabled: consumed, nothing happens.
    Key(13);
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(TopAlert(), nullptr);
    Fill(u"abc", u"pw", u"px");
    Key(13);
    EXPECT_EQ(pauses, (std::vector<uint32_t>{133}));
    EXPECT_EQ(form->GetControl(M::kOk)->GetPressed(), -1);
    EXPECT_EQ(UITrace::Take(), (TextLines{"alert S77"}));
    Answer(1);
    Key(65);  // a key without an action is taken too
    Key(27);
    EXPECT_EQ(pauses.size(), 2u);
    EXPECT_EQ(skins->GetDialog(M::kKind), nullptr);
    EXPECT_EQ(skins->GetHolder(M::kHolder), nullptr);
    EXPECT_FALSE(app.IsQuitting());  // the menu below is on top again

    // In language 3 the form is the whole front end: cancelling it ends the program.
    CloseForm();
    Open(3, true);
    Key(27);
    EXPECT_EQ(skins->GetDialog(M::kKind), nullptr);
    EXPECT_TRUE(app.IsQuitting());
}

}  // namespace
