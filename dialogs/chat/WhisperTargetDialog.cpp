/*
 * Lets the player enter a name in a text box or page through the profile's whisper history, then
 * hands the name to the chat window. OnKeyEvent does most of the work: characters go to the box,
 * and Enter, Esc and the paging keys are handled before the box sees them. Every way out handled
 * here runs through Finish, which unpublishes the instance, closes the dialog and, on a cancel,
 * notifies the observers.
 */
#include "dialogs/chat/WhisperTargetDialog.h"

#include <string>

#include "app/ActionTable.h"
#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "dialogs/chat/ChatKeys.h"
#include "graphics/Canvas.h"
#include "ui/text/TextEditControlPane.h"

DEFINE_CLASS_RECORD(WhisperTargetDialog, ModelessDialogPane)

namespace {

constexpr Color kPickerText{255, 255, 255, 255};
constexpr Color kPickerBack{0, 0, 0, 255};
// The box is the second control added, after the label, and NameBox fetches it by this index, so
// the order of the AddControl calls must stay as it is.
constexpr int32_t kPickerNameBox = 1;

}  // namespace

WhisperTargetDialog::WhisperTargetDialog() {
    LanguageMan* language = LanguageMan::Instance();
    const Rect labelRect{2, 0, 23, 45};
    AddControl(new StaticTextControlPane(language ? language->GetString(kLabelString) : u"", 1, kPickerText,
                                         kPickerBack, &labelRect, 0, 0, 0, 1));
    const Rect boxRect{0, 46, 21, 296};
    auto* box = new TextEditControlPane(u"", 1, kPickerText, kPickerBack, &boxRect, 0, 0, 1, 1);
    box->SetMaxLength(static_cast<int16_t>(MaxCharacterNameLength));
    AddControl(box);
    Rect place = kPlace;
    Register(&place, nullptr, nullptr, kLayer);
    box->OnSetFocus();
    UITrace::Record("whisper picker open");
}

// Unpublishes here too, for a dialog destroyed without passing through Finish.
WhisperTargetDialog::~WhisperTargetDialog() { Unpublish(); }

TextEditControlPane* WhisperTargetDialog::NameBox() const {
    return dynamic_cast<TextEditControlPane*>(GetControl(kPickerNameBox));
}

void WhisperTargetDialog::Finish(bool cancelled) {
    Unpublish();
    UITrace::Record("whisper picker closed");
    Close();
    // The notice goes out after Close, so an observer already finds no published picker. It also
    // means this object has to outlive the Close call.
    if (cancelled) {
        Message message(kCancelledNotice);
        Notify(&message);
    }
}

void WhisperTargetDialog::ShowHistoryEntry(int32_t index) {
    const UserProfile* profile = UserProfile::Instance();
    TextEditControlPane* box = NameBox();
    const char16_t* name = profile ? profile->GetWhisperHistoryName(index) : nullptr;
    if (!box) return;
    // The box is emptied first, so an index without a name leaves it blank rather than showing the
    // previous entry.
    box->Clear();
    if (name) box->SetText(name);
}

bool WhisperTargetDialog::OnKeyEvent(Event* event) {
    TextEditControlPane* box = NameBox();
    if (event->kind == EventKind::Character) return box && box->GetTextPane()->OnKeyEvent(event);
    if (event->kind != EventKind::KeyDown) return false;
    UserProfile* profile = UserProfile::Instance();
    const bool plain = (event->modifiers & (Modifier::Alt | Modifier::Ctrl | Modifier::Shift)) == 0;
    const int32_t count = profile ? profile->GetWhisperHistoryCount() : 0;
    if (plain && event->key == ChatKeys::kEnter) {
        const std::u16string name = box ? box->GetText() : std::u16string();
        // An empty box counts as a cancel: no name reaches the chat window or the history.
        if (name.empty()) {
            Finish(true);
            return true;
        }
        // The name is set before LayoutTargetBox runs, so the target box is laid out with the new
        // partner.
        if (ChatInputDialog* chat = ChatInputDialog::Instance()) chat->SetWhisperName(name.c_str());
        if (profile) profile->AddWhisperHistory(name.c_str());
        if (ChatInputDialog* chat = ChatInputDialog::Instance()) chat->LayoutTargetBox();
        Finish(false);
        return true;
    }
    if (plain && event->key == ChatKeys::kEscape) {
        Finish(true);
        return true;
    }
    if (plain && event->key == ChatKeys::kPageUp) {
        // Steps back towards entry 0; at entry 0 the box is emptied and the index stays. Before
        // any paging the index is -1 and the key changes nothing, though it is still consumed.
        if (historyIndex_ >= 1 && historyIndex_ < count) {
            --historyIndex_;
            ShowHistoryEntry(historyIndex_);
        } else if (historyIndex_ == 0 && box) {
            box->Clear();
        }
        return true;
    }
    if (plain && event->key == ChatKeys::kPageDown) {
        // The index starts at -1, so the first press shows entry 0. With three entries the presses
        // give 0, 1, 2, and further ones show entry 2 again, replacing whatever was typed over it.
        if (count > 0 && historyIndex_ >= -1 && historyIndex_ < count - 1) {
            ++historyIndex_;
            ShowHistoryEntry(historyIndex_);
        } else if (count > 0 && historyIndex_ == count - 1) {
            ShowHistoryEntry(historyIndex_);
        }
        return true;
    }
    const int32_t action = profile ? profile->FindKeyAction(static_cast<int32_t>(profile->autoChat), event) : -1;
    // Editing keys go to the name box; the whisper key does nothing while the picker is open.
    const bool edited = box && box->GetTextPane()->OnKeyEvent(event);
    return edited || action == kActionInputWhisper;
}

void WhisperTargetDialog::Draw(int32_t top, int32_t left) {
    Canvas* canvas = Canvas::GetCurrent();
    if (!canvas) return;
    Rect back = GetRect();
    Rect::Offset(back, left, top);
    canvas->SetDrawMode(DrawMode::Normal);
    canvas->SetDepthMode(DepthMode::Off);
    canvas->SetColor(kPickerBack);
    canvas->FillRect(&back);
}

bool WhisperTargetDialog::OnMouseEvent(Event* event) {
    if (event->kind != EventKind::RightButtonDown) return false;
    // Unlike Esc, a right click sends no cancel notice; it also leaves the chat window's partner
    // as it was.
    Finish(false);
    return true;
}
