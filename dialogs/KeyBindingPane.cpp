/*
 * Turns key presses during the game into actions. OnKeyEvent asks the user profile which action a
 * key stands for, and Act carries it out through a skin dialog's command, the map screen, the
 * player's character or one of the links to the dialog areas. Panes can suspend the keys through a
 * shared list of requesters, and the keys work again once no living requester is left in it.
 * Quitting goes through a prompt whose answer comes back to this pane.
 */
#include "dialogs/KeyBindingPane.h"

#include <algorithm>

#include "app/ActionTable.h"
#include "app/Event.h"
#include "app/UserProfile.h"
#include "dialogs/chat/ChatKeys.h"
#include "frontend/ChatButton.h"
#include "frontend/FrontAnswers.h"
#include "graphics/Screen.h"
#include "net/packets/CRefreshPacket.h"
#include "ui/controls/ControlPane.h"
#include "ui/dialogs/PaneAnswer.h"
#include "ui/dialogs/SkinMan.h"
#include "world/ChatLink.h"
#include "world/Direction.h"
#include "world/LivingObject.h"
#include "world/MapPane.h"
#include "world/ObjectList.h"
#include "world/ScreenLink.h"
#include "world/TradeLink.h"
#include "world/UserObject.h"
#include "world/WebLink.h"

DEFINE_CLASS_RECORD(KeyBindingPane, Pane)

namespace {

// Skin dialog kinds the keys address.
constexpr int32_t kRightIcons = 2;
constexpr int32_t kInventory = 4;
constexpr int32_t kChatInput = 8;
constexpr int32_t kExpBar = 10;
constexpr int32_t kLeftIcons = 15;
constexpr int32_t kPersonalShop = 34;

// The dialog's command of a control, as if the control were clicked.
void Command(int32_t kind, int32_t control) {
    SkinMan* skins = SkinMan::Instance();
    if (DialogPane* dialog = skins ? skins->GetDialog(kind) : nullptr) dialog->OnCommand(control, 0);
}

bool IsVisible(int32_t kind) {
    SkinMan* skins = SkinMan::Instance();
    return skins && skins->IsDialogVisible(kind);
}

// The map screen when it is not loading a map.
MapPane* ReadyMap() {
    MapPane* map = MapPane::Instance();
    return map && !map->IsLoadingMap() ? map : nullptr;
}

}  // namespace

// The pane registers itself here, so GameAssembly can drop the pointer that new returns and find
// the pane again through Instance.
KeyBindingPane::KeyBindingPane() {
    const Rect none{};
    RegisterFirst(&none, nullptr, nullptr, kLayer);
}

KeyBindingPane::~KeyBindingPane() = default;

// Unpublish comes first so that nobody finds the pane through Instance while its closing is still
// under way; the exit can run inside this pane's own OnQuitAnswer.
void KeyBindingPane::Retire() {
    Unpublish();
    CloseOrDelete();
}

// Passing false suspends the keys and true takes back every entry of that requester, even if it
// suspended twice. Requesters count separately: when A and B have both suspended and A resumes, B
// still holds the keys.
void KeyBindingPane::SetSuspended(bool resume, const Pane* requester) {
    // The requesters that are gone leave on the way.
    std::erase_if(suspenders_, [&](const PaneRef<const Pane>& suspender) {
        const Pane* pane = suspender.Get();
        return !pane || (resume && pane == requester);
    });
    if (!resume && requester) suspenders_.emplace_back(requester);
}

// Only living requesters count, so a pane destroyed without resuming does not lock the keys, even
// before the next SetSuspended clears its entry out.
bool KeyBindingPane::IsActive() const {
    return std::none_of(suspenders_.begin(), suspenders_.end(),
                        [](const PaneRef<const Pane>& suspender) { return static_cast<bool>(suspender); });
}

bool KeyBindingPane::OnKeyEvent(Event* event) {
    if (event->kind != EventKind::KeyDown) return false;
    const UserProfile* profile = UserProfile::Instance();
    // Without a profile the action is -1, which further down leaves the key to others.
    const int32_t action = profile ? profile->FindKeyAction(static_cast<int32_t>(profile->autoChat), event) : -1;
    const UserObject* user = UserObject::Instance();
    // This test comes before the one for suspension, so a blocked character can still reach the
    // quit prompt while a pane holds the keys. Every other key is passed on untaken.
    if (user && user->IsBlocked()) {
        if (action != kActionCloseAllDialogOrQuit) return false;
        ShowQuitPrompt();
        return true;
    }
    if (!IsActive() || action < 0) return false;
    Act(action);
    return true;
}

void KeyBindingPane::OnQuitAnswer(uint32_t answer) {
    if (answer == 0) return;
    if (MapPane* map = MapPane::Instance()) map->LeaveGame(true);
}

void KeyBindingPane::ShowQuitPrompt() {
    FrontAnswers::AlertString(kQuitString, nullptr, 0, 1, AnswerTo(this, &KeyBindingPane::OnQuitAnswer));
}

// Actions without a row here (the arrows, the unused emotions and function keys) take their key
// and do nothing.
void KeyBindingPane::Act(int32_t action) {
    UserObject* user = UserObject::Instance();
    switch (action) {
    case kActionChatInput: PressChatButton(true); return;
    case kActionGroup: {
        SkinMan* skins = SkinMan::Instance();
        DialogPane* bar = skins ? skins->GetDialog(kExpBar) : nullptr;
        ControlPane* group = bar ? bar->GetControl(1) : nullptr;
        // Command would send the control's command without looking at its state, so the enabled
        // test is made here.
        if (group && group->IsEnabled()) bar->OnCommand(1, 0);
        return;
    }
    case kActionAttack: AttackInFront(); return;
    case kActionObjectInfo: Command(kLeftIcons, 1); return;
    case kActionUserPos: ScreenLink::Get().ToggleUserPos(); return;
    case kActionOption: Command(kRightIcons, 6); return;
    case kActionWorldMap:
        if (MapPane* map = ReadyMap()) WebLink::Get().OpenWorldMap(map->GetMapNumber());
        return;
    case kActionMiniMap:
        if (MapPane* map = ReadyMap()) map->ToggleMiniMap();
        return;
    case kActionTrade: OpenPersonalShop(); return;
    case kActionUserStatus:
    case kActionUserStatus + 1:
    case kActionUserStatus + 2:
    // The four actions map to controls 2 to 5: kActionUserStatus + 1 gives 1 + 2 = 3, the control
    // OpenPersonalShop also uses to bring up the inventory.
    case kActionUserStatus + 3: Command(kRightIcons, action - kActionUserStatus + 2); return;
    case kActionInputChat: ChatLink::Get().StartChatInput(); return;
    case kActionInputWhisper:
    case kActionInputShout:
    case kActionInputShoutToGroup:
    case kActionInputShoutToGuild: SetChatMode(action); return;
    case kActionOption1: WebLink::Get().OpenHelp(); return;
    case kActionOption1 + 1: WebLink::Get().OpenBoard(); return;
    case kActionOption1 + 4: MapPane::Send(new CRefreshPacket()); return;
    case kActionOption1 + 11:
        if (Screen* screen = Screen::Instance()) screen->SaveScreenShot();
        return;
    case kActionCloseAllDialog: CloseDialogs(false); return;
    case kActionCloseAllDialogOrQuit: CloseDialogs(true); return;
    default: break;
    }
    if (action >= kActionShortcutBar1 && action < kActionShortcutBar1 + 10) {
        const int32_t column = action - kActionShortcutBar1;
        UserProfile* profile = UserProfile::Instance();
        if (profile) profile->selShortcut = column;
        // The ten actions give columns 0 to 9. The row comes from the profile, or is 0 without
        // one.
        if (MapPane* map = MapPane::Instance()) map->UseShortcut(profile ? profile->shortcutsRow : 0, column);
    } else if (action >= kActionEmotion1 && action < kActionEmotion1 + 5) {
        // The emotion's argument is the character's speed, the one real number it keeps.
        if (user) user->Emote(action - kActionEmotion1, static_cast<uint16_t>(static_cast<int32_t>(user->GetSpeed())));
    } else if (action >= kActionEmoticon1 && action < kActionEmoticon1 + 11) {
        if (user) user->SendEmoticon(static_cast<uint8_t>(action - kActionEmoticon1));
    }
}

void KeyBindingPane::AttackInFront() {
    UserObject* user = UserObject::Instance();
    if (!user) return;
    Point tile;
    user->GetTile(tile);
    const Point step = GetDirectionStep(static_cast<int32_t>(user->GetDirection()));
    // The initialiser takes y before x. From y 10, x 5, a step of y -1, x 0 gives the tile y 9, x
    // 5.
    const Point front{tile.y + step.y, tile.x + step.x};
    MapPane* map = MapPane::Instance();
    const ObjectList* objects = map ? map->GetObjects() : nullptr;
    GameObject* found = nullptr;
    // An object that is not a LivingObject counts as no target, and the attack then goes out with
    // ID 0, leaving the map's target as it was.
    auto* living = objects && objects->FindAtTile(front, &found) ? dynamic_cast<LivingObject*>(found) : nullptr;
    if (!living) {
        user->Attack(0);
        return;
    }
    // The map needs no null test here: a living object can only have come from its object list.
    map->SetTarget(living->GetID());
    user->Attack(living->GetID());
}

void KeyBindingPane::OpenPersonalShop() {
    UserObject* user = UserObject::Instance();
    if (!user) return;
    if (user->IsNearMarkedTile()) {
        FrontAnswers::AlertString(kMarkedTileString, nullptr, 0, -1, nullptr);
        return;
    }
    if (!user->CanTrade() || IsVisible(kPersonalShop)) return;
    // The command is sent only while the inventory is hidden, so one that is already open is left
    // alone.
    if (!IsVisible(kInventory)) Command(kRightIcons, 3);
    TradeLink::Get().SetTradeMode(1);
    if (SkinMan* skins = SkinMan::Instance()) skins->ShowDialog(kPersonalShop, true);
}

void KeyBindingPane::SetChatMode(int32_t action) {
    SkinMan* skins = SkinMan::Instance();
    ChatKeys::SwitchMode(skins ? skins->GetDialog(kChatInput) : nullptr, action, ChatLink::Get().HasChatOwnLog());
}

void KeyBindingPane::CloseDialogs(bool orQuit) {
    SkinMan* skins = SkinMan::Instance();
    // Without a skin manager nothing counts as closed, so the key that may quit goes straight to
    // the prompt. Otherwise a press that closes dialogs does only that, and the prompt waits for a
    // press that finds none to close.
    const bool closed = skins && skins->CloseSideDialogs(false);
    if (!closed && orQuit) ShowQuitPrompt();
}
