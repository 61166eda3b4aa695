/*
 * Fills a scrolling list with the legend lines the server sends about one character. ShowFor takes
 * the character's id from the information dialog, TurnTo asks for a page, and OnPacketEvent lets
 * only a full reply about that id through to TakeReply, which replaces the list's content with new
 * ElemDialog panes. ShowFor has to run first, because every reply is refused while the id is 0.
 * The dialog deletes the panes itself, through EmptyList.
 */
#include "dialogs/info/LegendDialog.h"

#include <string>

#include "app/Event.h"
#include "app/UITrace.h"
#include "dialogs/info/HumanInfoDialog.h"
#include "dialogs/screen/StatusDialog.h"
#include "graphics/HumanLook.h"
#include "net/packets/CObjectInfoRequestPacket.h"
#include "net/packets/SObjectInfoReplyPacket.h"
#include "ui/controls/ImageControlPane.h"
#include "ui/controls/ScrollableControlPane.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "ui/text/TextEditPane.h"
#include "world/HumanObject.h"
#include "world/MapPane.h"

DEFINE_CLASS_RECORD(ElemDialog, ModelessDialogPane)
DEFINE_CLASS_RECORD(LegendDialog, ModelessDialogPane)

namespace {

constexpr Color kLegendYellow{255, 255, 0, 255};
constexpr Color kLegendBlue{0, 0, 255, 255};
constexpr Color kLegendRed{255, 0, 0, 255};
constexpr Color kLegendWhite{255, 255, 255, 255};
constexpr Color kLegendKey{255, 0, 255, 255};
constexpr uint8_t kLegendAskAbout = 1;
constexpr int32_t kLegendSpacing = 1;
constexpr int32_t kLegendInfoKind = HumanInfoDialog::kKind;
constexpr int32_t kLegendSlideDirection = HumanInfoDialog::kSlideDirection;
constexpr int32_t kLegendSlideSteps = HumanInfoDialog::kSlideSteps;

}  // namespace

// The negative offset brings the corner of the icon's box to 0, 0. The height follows from the
// content: an icon 20 high puts the text at 24, and a text 12 high then ends the line at 36.
ElemDialog::ElemDialog(int32_t width, uint8_t icon, const std::u16string& text, Color colour) {
    const YPFObject icons(kIconSlot, kIconEntry, 0);
    const Rect box = ControlPane::FrameBox(icons, icon);
    const Rect at{0, 0, box.Height(), box.Width()};
    icon_ = new ImageControlPane(&icons, &at, 0);
    icon_->SetImage(&icons, icon);
    icon_->SetImageOffset(-box.left, -box.top);
    AddControl(icon_);
    const int32_t bottom = AddText(at.bottom + kGap, width, text, colour);
    const Rect own{0, 0, bottom, width};
    SetRect(&own);
}

ElemDialog::ElemDialog(int32_t width, const std::u16string& first, const std::u16string& second) {
    const int32_t middle = AddText(0, width, first, kFirstColour);
    const int32_t bottom = AddText(middle + kGap, width, second, kSecondColour);
    const Rect own{0, 0, bottom, width};
    SetRect(&own);
}

// The height is measured for the given width before the label is made; the returned bottom is
// where the caller places what comes next.
int32_t ElemDialog::AddText(int32_t top, int32_t width, const std::u16string& text, Color colour) {
    const int32_t height = TextEditPane::MeasureTextHeight(text.c_str(), width);
    const Rect at{top, 0, top + height, width};
    auto* label = new StaticTextControlPane(text.c_str(), 1, colour, kLegendKey, &at, 0, 0, 0, 1);
    AddControl(label);
    return at.bottom;
}

// Counts static texts only, so the icon uses up no index and 0 is the first text in both kinds of
// line. Null past the last text.
StaticTextControlPane* ElemDialog::GetText(int32_t index) const {
    int32_t seen = 0;
    for (int32_t i = 0; i < GetControlCount(); ++i)
        if (auto* text = dynamic_cast<StaticTextControlPane*>(GetControl(i)); text && seen++ == index) return text;
    return nullptr;
}

Color LegendDialog::LineColour(uint8_t code) {
    switch (code) {
    case 0: return kLegendYellow;
    case 1: return kLegendBlue;
    case 2: return kLegendRed;
    default: return kLegendWhite;
    }
}

// The list is a control of the skin, so the spacing can be set only after the dialog is built.
LegendDialog::LegendDialog() {
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, nullptr, nullptr);
    if (PaneScrollerControlPane* list = GetList()) list->SetSpacing(kLegendSpacing);
}

// Runs before the base destructor, while the list can still be reached to delete its lines.
LegendDialog::~LegendDialog() { EmptyList(); }

PaneScrollerControlPane* LegendDialog::GetList() const {
    return dynamic_cast<PaneScrollerControlPane*>(GetControl(kList));
}

void LegendDialog::SetStateAnimation(uint8_t state) {
    stateAnimation_ = StatusDialog::ReplaceStateAnimation(this, stateAnimation_, state, kStateAnimationRect);
}

void LegendDialog::SetTabFrame(uint8_t frame) {
    if (auto* tab = dynamic_cast<ImageControlPane*>(GetControl(kTab))) tab->SetFrame(frame);
}

// The panes are deleted while the list still gives them by index; removing them first would lose
// the pointers.
void LegendDialog::EmptyList() {
    PaneScrollerControlPane* list = GetList();
    if (!list) return;
    for (int32_t i = 0; i < list->GetPaneCount(); ++i) delete list->GetPane(i);
    list->RemoveAllPanes();
}

void LegendDialog::TraceLines() const {
    if (!UITrace::IsOn()) return;
    const PaneScrollerControlPane* list = GetList();
    UITrace::Record("legend page " + std::to_string(page_) + " lines " + std::to_string(list ? list->GetPaneCount() : 0));
}

// The page is set directly, not through TurnTo, so no request goes out here, and a TurnTo(0) right
// after returns at once.
void LegendDialog::ShowFor() {
    SkinMan* skins = SkinMan::Instance();
    const auto* info = skins ? dynamic_cast<const HumanInfoDialog*>(skins->GetDialog(kLegendInfoKind)) : nullptr;
    characterId_ = info ? info->GetShownId() : 0;
    if (skins) skins->SlideDialog(kLegendInfoKind, kLegendSlideDirection, false, kLegendSlideSteps);
    SetTabFrame(0);
    page_ = 0;
}

bool LegendDialog::OnPacketEvent(Event* event) {
    const auto* reply = dynamic_cast<const SObjectInfoReplyPacket*>(event->packet.get());
    if (!reply || reply->kind != SObjectInfoReplyPacket::kFull) return false;
    // Replies about anyone else (the options' own, a late one about the character shown before)
    // belong to other dialogs.
    if (characterId_ == 0 || reply->objectId != characterId_) return false;
    return TakeReply(*reply);
}

// A character gone from the map leaves the list as it is. The posture is taken before the blocks
// are checked, so a reply with neither block still updates it and is then left to others by the
// false.
bool LegendDialog::TakeReply(const SObjectInfoReplyPacket& reply) {
    HumanObject* character = HumanInfoDialog::FindCharacter(reply.objectId);
    if (!character) return true;
    HumanLook look;
    character->GetLook(look);
    SetStateAnimation(look.style);
    // Icon lines first; text pairs only in a reply without them.
    const bool lines = (reply.flags & SObjectInfoReplyPacket::kLineBlock) != 0;
    if (!lines && (reply.flags & SObjectInfoReplyPacket::kPairBlock) == 0) return false;
    EmptyList();
    if (PaneScrollerControlPane* list = GetList()) {
        // Each line is built to the list's width, since the height of its text depends on it.
        const int32_t width = list->GetPaneWidth();
        if (lines) {
            for (const SObjectInfoReplyPacket::Line& line : reply.lines)
                list->AddPane(new ElemDialog(width, line.a, line.text, LineColour(line.b)));
        } else {
            for (const SObjectInfoReplyPacket::Pair& pair : reply.pairs)
                list->AddPane(new ElemDialog(width, pair.first, pair.second));
        }
        list->ScrollTo(0);
    }
    TraceLines();
    return true;
}

// The list is emptied at once, so the old page's lines do not stand under the new tab until the
// answer comes. Page 0 asks for 4, page 1 for 16.
void LegendDialog::TurnTo(uint8_t page) {
    if (page_ == page) return;
    page_ = page;
    EmptyList();
    auto* request = new CObjectInfoRequestPacket();
    request->kind = kLegendAskAbout;
    request->objectId = characterId_;
    request->what = page == 0 ? kFirstPageBlocks : kSecondPageBlocks;
    MapPane::Send(request);
    SetTabFrame(page);
    TraceLines();
}

void LegendDialog::OnCommand(int32_t index, int32_t) {
    SkinMan* skins = SkinMan::Instance();
    switch (index) {
    case kBackButton:
        if (skins) {
            skins->SlideDialog(kKind, kLegendSlideDirection, false, kLegendSlideSteps);
            skins->SlideDialog(kLegendInfoKind, kLegendSlideDirection, true, kLegendSlideSteps);
        }
        break;
    // Unlike Back, this leaves the information out of view, where ShowFor slid it.
    case kCloseButton:
        if (skins) skins->SlideDialog(kKind, kLegendSlideDirection, false, kLegendSlideSteps);
        break;
    case kFirstPageButton: TurnTo(0); break;
    case kSecondPageButton: TurnTo(1); break;
    default: break;
    }
}
