/*
 * Keeps and draws the member rows that the community dialogs share, and holds the small window for
 * asking a friend. A dialog calls HostIn to put a list into its skin's scrollable control, then
 * fills it with rows made by UserData::Make. Drawing and whispering both read the row's online
 * flag. AddFriendDialog works apart from the list: it takes a typed name and passes it to
 * memberrequests::SendFriend.
 */
#include "dialogs/community/UserListPane.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/chat/ChatKeys.h"
#include "dialogs/community/MemberRequests.h"
#include "graphics/Canvas.h"
#include "graphics/FontImageLib.h"
#include "ui/controls/ScrollPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/text/TextEditControlPane.h"

DEFINE_CLASS_RECORD(AddFriendDialog, ModalDialogPane)

UserData UserData::Make(std::u16string_view name, uint8_t online, uint8_t number, uint8_t job) {
    UserData row;
    // The array has one place more than kMaxName for the closing zero: a name of 35 characters is
    // cut to 30 and the zero goes to index 30.
    const size_t length = std::min<size_t>(name.size(), kMaxName);
    std::copy_n(name.data(), length, row.name);
    row.name[length] = 0;
    row.online = online;
    row.number = number;
    row.job = job;
    return row;
}

namespace {

int32_t UserListLineHeight() {
    FontImageLib* fonts = FontImageLib::Instance();
    // At least 1, so that a row has a height even without fonts.
    return fonts ? std::max(1, fonts->GetLineHeight()) : 1;
}

}  // namespace

UserListPane::UserListPane(int16_t cellWidth, bool compact)
    : ListPane<UserData>(cellWidth, UserListLineHeight(), 0, 1, 1), compact_(compact ? 1 : 0) {}

UserListPane* UserListPane::HostIn(DialogPane* dialog, int32_t index, bool compact) {
    auto* host = dynamic_cast<ScrollableControlPane*>(dialog->GetControl(index));
    // A missing control, or one of another type, gives null; callers must check before using the
    // list.
    if (!host) return nullptr;
    Rect r;
    host->GetRect(&r);
    // The cell width is taken from the host's rect here, at creation, so the host must already
    // have its size.
    auto* list = new UserListPane(static_cast<int16_t>(r.Width()), compact);
    host->SetPane(list);
    return list;
}

void UserListPane::SetTitle(DialogPane* dialog, int32_t index, int string) {
    const LanguageMan* language = LanguageMan::Instance();
    if (auto* title = dynamic_cast<TextEditControlPane*>(dialog->GetControl(index)))
        title->SetText(language ? language->GetString(string) : u"");
}

void UserListPane::WhisperToSelected() {
    const int32_t selected = GetSelected();
    // The selection is checked at both ends: negative means no row, and an index at or past the
    // count would read outside the rows.
    if (selected < 0 || selected >= GetCount()) return;
    const UserData& row = GetRow(selected);
    // Offline members are passed over without a message.
    if (row.online == 0) return;
    if (ChatInputDialog* chat = ChatInputDialog::Instance()) chat->SetWhisperTarget(row.name);
}

void UserListPane::GetSelectedName(std::u16string* out) const {
    const int32_t selected = GetSelected();
    if (selected < 0 || selected >= GetCount()) {
        out->clear();
        return;
    }
    *out = std::u16string(GetRow(selected).Name());
}

void UserListPane::FillOnlineFirst(const std::vector<UserData>& entries) {
    RemoveAll();
    // Two passes keep each group's order: offline A, online B, offline C, online D become B, D, A,
    // C.
    for (int online = 1; online >= 0; --online)
        for (const UserData& entry : entries)
            if ((entry.online != 0) == (online != 0)) AddRow(entry);
}

int32_t UserListPane::FirstOfflineRow() const {
    // Gives the right place only while the rows stand online first, as FillOnlineFirst leaves
    // them. For B, D, A, C with A and C offline it returns 2.
    for (int32_t i = 0; i < GetCount(); ++i)
        if (GetRow(i).online == 0) return i;
    return GetCount();
}

int32_t UserListPane::FindName(std::u16string_view name) const {
    for (int32_t i = 0; i < GetCount(); ++i)
        if (GetRow(i).Name() == name) return i;
    return -1;
}

void UserListPane::TraceRows(int32_t kind) const {
    if (UITrace::IsOn()) UITrace::Record("rows " + std::to_string(kind) + " " + std::to_string(GetCount()));
}

void UserListPane::OnItemActivated() { WhisperToSelected(); }

void UserListPane::DrawCell(int32_t index, const UserData& row, const Rect& cell) {
    Canvas* canvas = Canvas::GetCurrent();
    FontImageLib* fonts = FontImageLib::Instance();
    if (!canvas || !fonts) return;
    const int32_t band = cell.left + kBandInset;
    // The band is filled before the texts, which would otherwise be covered by it.
    if (index == GetSelected()) {
        const Rect selected{cell.top, band, cell.bottom, cell.right};
        canvas->SetColor(kSelectedBand);
        canvas->FillRect(&selected);
    }
    canvas->SetColor(row.online ? kOnlineText : kOfflineText);
    if (!compact_) {
        char digits[8];
        // The number takes at least two places: 7 gives two spaces and "7". The largest, 255,
        // needs four characters and the zero, which fits the eight.
        std::snprintf(digits, sizeof digits, " %2d", static_cast<int>(row.number));
        const LanguageMan* language = LanguageMan::Instance();
        const std::u16string text = std::u16string(digits, digits + std::strlen(digits)) + u"  " +
                                    (language ? language->GetString(kJobString + row.job) : u"");
        fonts->DrawText(text.c_str(), Point{cell.bottom, band}, -1);
    }
    // Points are y before x. A full row's name starts 20 + 78 = 98 from the cell's left edge, a
    // compact one's 20 + 6 = 26.
    fonts->DrawText(row.name, Point{cell.bottom, band + (compact_ ? kCompactNameOffset : kFullNameOffset)}, -1);
}

void UserListPane::SetRect(const Rect* rect) {
    // The scroll bar stands along the left edge, in the same coordinates as the given rect, while
    // the content area below starts at 0, 0. The view and the bars are updated last because they
    // depend on both.
    const Rect bar{rect->top, rect->left, rect->bottom, rect->left + GetBarWidthValue()};
    GetBar(0)->SetPosition(&bar);
    Pane::SetRect(rect);
    SetContentArea(Rect{0, 0, rect->Height(), rect->Width()});
    UpdateViewRect();
    UpdateScrollBars();
}

// ---------------------------------------------------------------------------------------------
// AddFriendDialog

AddFriendDialog::AddFriendDialog() {
    LanguageMan* language = LanguageMan::Instance();
    const Rect labelRect{2, 0, 23, 45};
    // The label goes in before the box, so that the box becomes control 1, where NameBox looks for
    // it.
    AddControl(new StaticTextControlPane(language ? language->GetString(kLabelString) : u"", 1, kTextColor, kBackColor,
                                         &labelRect, 0, 0, 0, 1));
    const Rect boxRect{0, 46, 21, 142};
    auto* box = new TextEditControlPane(u"", 1, kTextColor, kBackColor, &boxRect, 0, 0, 1, 1);
    // The same limit as a row's name, so nothing typed here would be cut by UserData::Make.
    box->SetMaxLength(static_cast<int16_t>(UserData::kMaxName));
    AddControl(box);
    Rect place = kPlace;
    Register(&place, nullptr, nullptr, kLayer);
    box->OnSetFocus();
}

TextEditControlPane* AddFriendDialog::NameBox() const {
    return dynamic_cast<TextEditControlPane*>(GetControl(kNameBox));
}

bool AddFriendDialog::OnKeyEvent(Event* event) {
    TextEditControlPane* box = NameBox();
    // Typed characters go straight to the name box; other events that are not key presses are left
    // unhandled.
    if (event->kind == EventKind::Character) return box && box->GetTextPane()->OnKeyEvent(event);
    if (event->kind != EventKind::KeyDown) return false;
    const bool plain = (event->modifiers & (Modifier::Alt | Modifier::Ctrl | Modifier::Shift)) == 0;
    if (plain && event->key == ChatKeys::kEnter) {
        // An empty name sends nothing, but Enter closes the window all the same. With Alt, Ctrl or
        // Shift held, Enter is not taken here and goes to the box.
        const std::u16string name = box ? box->GetText() : std::u16string();
        if (!name.empty()) memberrequests::SendFriend(1, name);
        Close();
        return true;
    }
    if (plain && event->key == ChatKeys::kEscape) {
        Close();
        return true;
    }
    // Editing keys (Backspace, the arrows) go to the name box, so that a typing slip can be
    // mended; the rest are left to others.
    return box && box->GetTextPane()->OnKeyEvent(event);
}
