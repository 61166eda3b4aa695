// What the mouse points at over the world and what a click on it does: the hovered object with
// its name label and the cursor's meaning, the target and its chase, clicks on characters,
// monsters and ground items, the right-click cycle through the items on one tile, and visits to
// personal shops.
#include <algorithm>
#include <cstdlib>

#include "app/EventMan.h"
#include "app/FunctionObject.h"
#include "app/Message.h"
#include "app/PaneManLink.h"
#include "app/UITrace.h"
#include "frontend/FrontAnswers.h"
#include "net/packets/CObjectInfoRequestPacket.h"
#include "net/packets/CShowObjectInfoPacket.h"
#include "net/packets/CTradePacket.h"
#include "platform/Clock.h"
#include "ui/core/Cursor.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"
#include "world/Direction.h"
#include "world/FindObjectFunc.h"
#include "world/InfoStringObject.h"
#include "world/ItemObject.h"
#include "world/MapData.h"
#include "world/MapPane.h"
#include "world/MonsterObject.h"
#include "world/ObjectList.h"
#include "world/ScreenLink.h"
#include "world/UserObject.h"

namespace {

// Monster kinds: talked to, talked to within its range, looked at.
constexpr uint32_t kTalkingMonster = 1;
constexpr uint32_t kRangedTalker = 2;
constexpr uint32_t kOtherTalker = 3;
// The object information request: a ranged talker's first byte, everyone else's; the last byte
// of characters.
constexpr uint8_t kAskRangedTalker = 13;
constexpr uint8_t kAskObject = 1;
constexpr uint8_t kAskCharacter = 9;
constexpr uint32_t kStopAfterCharacterMs = 50;
constexpr uint32_t kStopAfterTalkerMs = 100;
constexpr int32_t kShopAlertImage = 0;

// Without a SkinMan every dialog counts as closed, so ShowObjectInfo sends nothing and VisitShop
// is not held back.
bool DialogShown(int32_t kind) {
    const SkinMan* skins = SkinMan::Instance();
    return skins && skins->IsDialogVisible(kind);
}

}  // namespace

void MapPane::SetModifierSource(ModifierSource source) { modifiers_ = std::move(source); }

uint8_t MapPane::Modifiers() const {
    // A source given to SetModifierSource wins over the event manager. With neither, the result is
    // 0, which callers read as no key held.
    if (modifiers_) return modifiers_();
    const EventMan* events = EventMan::Instance();
    return events ? events->GetModifiers() : 0;
}

// ShowObjectInfo and RequestObject both measure time with this, so a clock put in ticks_ governs
// both of their limits.
uint32_t MapPane::Ticks() const { return ticks_ ? ticks_() : platform::TickCount(); }

// ---- Locator ----------------------------------------------------------------------------

void MapPane::SetLocator(const Locator* locator) {
    // The same locator again, or clearing one already clear, ends here. Otherwise each mouse move
    // over one object would take its label down and build it anew.
    if (locator ? locator_.IsSame(*locator) : locator_.kind == Locator::Nothing) return;
    // The object pointed at is drawn outlined, with its label; a tile or a direction under the
    // pointer draws nothing (the cursor's shape asks for its own frame).
    const bool objectNow = locator && locator->kind == Locator::Object;
    // The old locator counts as well as the new one: leaving an object needs a frame to wipe its
    // outline, as reaching one needs a frame to draw it. The test must therefore come before
    // locator_ is overwritten.
    if (objectNow || locator_.kind == Locator::Object) PaneManLink::RequestFrame(FrameAsker::Target);
    // One name label at a time: the one over the object pointed at until now goes.
    if (GetHoveredObject()) InfoStringObject::HideCurrent();
    if (locator)
        locator_ = *locator;
    else
        locator_.Clear();
    // By now GetHoveredObject answers for the new locator, while the call before the change
    // answered for the old one; the order hides the old label and shows the new.
    if (IDGameObject* hovered = GetHoveredObject()) AddObject(InfoStringObject::ShowFor(hovered));
}

IDGameObject* MapPane::GetHoveredObject() const {
    // RemoveObject clears the locator before it disposes of the object it points at, so this
    // pointer does not outlive its object.
    return locator_.kind == Locator::Object ? dynamic_cast<IDGameObject*>(locator_.object) : nullptr;
}

void MapPane::HoverTile(Event* event) {
    Locator tile;
    PickAt(event->y, event->x, tile, kPickTile);
    SetHover(0);
    SetLocator(&tile);
    // Mode 2 outranks a marked cell. In a picked tile, value holds the row and column the column,
    // so IsMarkedCell gets them as x, y.
    if (targetingMode_ == 2)
        Cursor::SetCurrentState(kTargetCursor);
    else if (tile.kind == Locator::Tile && IsMarkedCell(tile.column, static_cast<int32_t>(tile.value)))
        Cursor::SetCurrentState(kMarkedCursor);
    else
        Cursor::SetCurrentState(kNormalCursor);
}

void MapPane::OnMouseMove(Event* event) {
    UserObject* user = UserObject::Instance();
    // During a walk with a focus part set, neither characters nor items are picked: the locator
    // holds the tile, and a chase keeps its attack cursor whatever lies under the pointer.
    if (GetFocusPart() != -1 && user && user->IsWalking()) {
        Locator tile;
        PickAt(event->y, event->x, tile, kPickTile);
        SetHover(0);
        SetLocator(&tile);
        if (tracking_ == kChase)
            Cursor::SetCurrentState(kAttackCursor);
        else
            Cursor::SetCurrentState(IsMarkedCell(tile.column, static_cast<int32_t>(tile.value)) ? kMarkedCursor : kNormalCursor);
        return;
    }
    if (const EventMan* events = EventMan::Instance()) {
        int32_t left = 0, right = 0;
        events->GetButtonStates(&left, &right);
        // With the right button alone held down, the locator and its label stay as they are; just
        // the cursor goes back to normal.
        if (right && !left) {
            Cursor::SetCurrentState(kNormalCursor);
            return;
        }
    }
    HideToolTip();
    Locator picked;
    // Living objects come before items. An item is looked for only when nothing living was hit; a
    // living object that HoverLivingObject declines leads straight to the tile.
    if (PickAt(event->y, event->x, picked, kPickLiving) != 0) {
        if (HoverLivingObject(event, picked)) return;
    } else if (PickAt(event->y, event->x, picked, kPickItem) != 0) {
        Cursor::SetCurrentState(kItemCursor);
        return;
    }
    HoverTile(event);
}

// True means the cursor and locator are settled; false lets OnMouseMove treat the spot as a plain
// tile.
bool MapPane::HoverLivingObject(Event* event, const Locator& picked) {
    // Mode 1 needs an armed action or item slot to count as aiming, mode 4 does not. Both are
    // tested before the player's own character is singled out, so that character can be aimed at
    // too.
    const bool aimedAtObject = targetingMode_ == 1 && (targetingAction_ >= 0 || targetingItem_ >= 0);
    if (aimedAtObject || targetingMode_ == 4) {
        Cursor::SetCurrentState(kTargetCursor);
        SetHover(0);
        SetLocator(&picked);
        return true;
    }
    // The player's own character is looked through: an item beneath it gives the item cursor, and
    // no label is shown for the character itself.
    if (picked.object == UserObject::Instance()) {
        Locator item;
        if (PickAt(event->y, event->x, item, kPickItem) != 0) Cursor::SetCurrentState(kItemCursor);
        return true;
    }
    switch (ClassifyTarget(picked.object)) {
    case 1:
        SetLocator(&picked);
        Cursor::SetCurrentState(kAttackCursor);
        return true;
    case 2:
        SetLocator(&picked);
        return true;
    default:
        return false;
    }
}

// The answer is 0 for nothing to do, 1 for attack or chase, 2 for talking or looking. Hovering and
// ClickObject both ask here, so the cursor and the click agree.
int32_t MapPane::ClassifyTarget(GameObject* object) const {
    const UserObject* user = UserObject::Instance();
    // Any block flag on the player turns every object into 0, which stops chases and information
    // requests from starting by a click.
    if (!object || (user && user->GetBlockFlags() != 0)) return 0;
    const bool ctrl = (Modifiers() & Modifier::Ctrl) != 0;
    if (auto* monster = dynamic_cast<MonsterObject*>(object)) {
        switch (monster->GetKind()) {
        case kTalkingMonster:
        case kOtherTalker:
            return 2;
        case kRangedTalker: {
            if (!user) return 0;
            const Point at = user->CurrentTile(), there = monster->CurrentTile();
            // The range is a square around the player. With range 3 and the player at x 10, y 10,
            // a monster at 13, 7 differs by 3 and 3 and gives 2; one at 14, 10 differs by 4 and
            // gives 0.
            const int32_t range = monster->GetRange();
            return std::abs(at.x - there.x) <= range && std::abs(at.y - there.y) <= range ? 2 : 0;
        }
        default:
            // Ctrl turns an attack into a look for the remaining monster kinds.
            return ctrl ? 2 : 1;
        }
    }
    // Ctrl is tested before the own-character check, so the player can look at itself with Ctrl
    // held but cannot chase itself.
    if (ctrl) return 2;
    return object == user ? 0 : 1;
}

// ---- Clicks -----------------------------------------------------------------------------

void MapPane::ShowObjectInfo(uint32_t id, bool throttled) {
    if (!DialogShown(kObjectInfoDialog)) return;
    if (throttled) {
        const uint32_t now = Ticks();
        // The unsigned difference survives the counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        // objectInfoSent_ lets the first request through whatever the clock reads. Requests that
        // are not throttled leave the stamp alone.
        if (objectInfoSent_ && now - objectInfoTick_ <= kObjectInfoMs) return;
        objectInfoTick_ = now;
        objectInfoSent_ = true;
    }
    auto* packet = new CShowObjectInfoPacket();
    packet->objectId = id;
    Send(packet);
}

bool MapPane::ClickObject(Event*, const Locator& picked) {
    auto* object = dynamic_cast<IDGameObject*>(picked.object);
    if (!object) return false;
    const uint32_t id = object->GetID();
    ShowObjectInfo(id, false);
    // The target must be set before SetTargetTracking, which looks it up and refuses to start
    // without it. It also changes when the click is then declined with false.
    SetTarget(id);
    switch (ClassifyTarget(object)) {
    case 1:
        // If a chase is already on, this returns at once; SetTarget has by then moved the
        // observers to the new target.
        SetTargetTracking(kChase);
        Cursor::SetCurrentState(kAttackCursor);
        return true;
    case 2:
        break;
    default:
        return false;
    }
    auto* monster = dynamic_cast<MonsterObject*>(object);
    const bool character = object->IsKindOf(&HumanObject::classRecord);
    auto* request = new CObjectInfoRequestPacket();
    request->kind = monster && monster->GetKind() == kRangedTalker ? kAskRangedTalker : kAskObject;
    request->objectId = id;
    request->what = character ? kAskCharacter : 0;
    Send(request);
    // The player stops after its current step: it has reached whom it talks to.
    uint32_t stopMs = 0;
    if (character) stopMs = kStopAfterCharacterMs;
    if (monster && (monster->GetKind() == kTalkingMonster || monster->GetKind() == kRangedTalker))
        stopMs = kStopAfterTalkerMs;
    // Zero means no stop: a monster of kind kOtherTalker, or an ordinary one looked at with Ctrl,
    // leaves the player walking.
    if (stopMs != 0)
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kStopAfterStepTimer, stopMs, 0, 0);
    return true;
}

bool MapPane::PickUpItem(Event* event) {
    Locator picked;
    if (PickAt(event->y, event->x, picked, kPickItem) == 0) return false;
    // The static cast relies on kPickItem yielding ItemObjects and nothing else.
    auto* item = static_cast<ItemObject*>(picked.object);
    // The item the right clicks show on this tile is the one taken.
    if (itemSelectionActive_ && !itemSelection_.empty() && itemCursor_ >= 0 &&
        itemCursor_ < static_cast<int32_t>(itemSelection_.size()) &&
        Point::IsEqual(itemSelection_.front()->CurrentTile(), item->CurrentTile()))
        item = itemSelection_[static_cast<size_t>(itemCursor_)];
    item->PickUp();
    Cursor::SetCurrentState(kPickedCursor);
    return true;
}

void MapPane::OnRightClick(Event* event) {
    // Pointer to world pixels, the reverse of the offset Draw uses. With a view origin of 480, a
    // slide offset of 10 and the pointer at 100, the world x is 480 - 10 + 100 = 570.
    const Point at{viewOrigin_.y - slideOffset_.y + event->y, viewOrigin_.x - slideOffset_.x + event->x};
    FindObjectFunc items(at, FindObjectFunc::kItems, true);
    objects_->IterateDrawingOrder(items);
    auto* found = static_cast<ItemObject*>(items.GetResult());
    if (!found) {
        Locator human;
        if (PickAt(event->y, event->x, human, kPickHuman) != 0) VisitShop(event, human);
        return;
    }
    // A stack is recognised by its first item. While that matches, the cursor moves on and wraps:
    // with three items it runs 0, 1, 2, 0. Another result starts a new cycle.
    if (itemSelectionActive_ && !itemSelection_.empty() && itemSelection_.front() == found) {
        itemCursor_ = (itemCursor_ + 1) % static_cast<int32_t>(itemSelection_.size());
        ShowCycledItem(itemSelection_[static_cast<size_t>(itemCursor_)]);
        return;
    }
    // The farthest item first.
    std::vector<ItemObject*> cycle(items.GetItems().rbegin(), items.GetItems().rend());
    SetItemSelection(std::move(cycle), 0);
    // The vector was moved away, so the first item is read from the selection, and only once the
    // selection is active.
    if (itemSelectionActive_) ShowCycledItem(itemSelection_.front());
}

void MapPane::ShowCycledItem(ItemObject* item) {
    uint16_t icon = 0;
    Color colour;
    item->GetIconAndColor(&icon, &colour);
    char16_t name[IDGameObject::kMaxName + 1] = {};
    item->GetName(name);
    ScreenLink::Get().ShowObjectInfo(icon, colour, name);
    if (UITrace::IsOn()) UITrace::Record("item shown " + std::to_string(item->GetID()));
}

void MapPane::VisitShop(Event*, const Locator& picked) {
    auto* owner = dynamic_cast<HumanObject*>(picked.object);
    UserObject* user = UserObject::Instance();
    // An open shop dialog blocks a further visit, so repeated right clicks send no second request.
    if (!owner || !user || DialogShown(kShopDialog)) return;
    HumanLook look;
    owner->GetLook(look);
    if ((look.flags & HumanLook::kShopOpen) == 0) return;
    // This comes before CanTrade, so the alert appears even when trading would be refused; that
    // refusal itself is silent.
    if (user->IsNearMarkedTile()) {
        FrontAnswers::AlertString(kShopNearMarkString, nullptr, kShopAlertImage, -1, nullptr);
        return;
    }
    if (!user->CanTrade()) return;
    auto* packet = new CTradePacket();
    packet->subType = CTradePacket::kObject;
    packet->value = owner->GetID();
    Send(packet);
}

// ---- Target and chase -------------------------------------------------------------------

void MapPane::ObserveTarget(uint32_t id, bool on) {
    // An id of 0 or one no longer in the list is ignored, so callers may pass a target that has
    // gone.
    GameObject* target = id != 0 ? objects_->FindByID(id) : nullptr;
    if (!target) return;
    if (on) {
        target->Attach(this, IDGameObject::kTileChanged, 0);
        target->Attach(this, IDGameObject::kRemoved, 0);
    } else {
        target->Detach(this, IDGameObject::kTileChanged);
        target->Detach(this, IDGameObject::kRemoved);
    }
}

void MapPane::SetTarget(uint32_t id) {
    // Observers move only while something is tracked. Without tracking just the id is kept, and
    // SetTargetTracking attaches later. The old target is detached while targetId_ still names it.
    if (id != targetId_ && tracking_ != 0) {
        ObserveTarget(targetId_, false);
        ObserveTarget(id, true);
        if (auto* living = dynamic_cast<LivingObject*>(objects_->FindByID(id))) living->SetTargetedTime(Now());
    }
    targetId_ = id;
}

void MapPane::SetTargetTracking(int32_t mode) {
    if (mode == tracking_) return;
    GameObject* target = targetId_ != 0 ? objects_->FindByID(targetId_) : nullptr;
    // A mode needs a living entry in the object list; without one the current mode goes on
    // unchanged. Mode 0 passes without a target.
    if (mode != 0 && !target) return;
    if (tracking_ != 0) {
        ObserveTarget(targetId_, false);
        if (tracking_ == kChase) {
            if (PaneMan* panes = PaneMan::Instance())
                panes->KillTimer(this, static_cast<int32_t>(kChaseTimer), false, 0, false, 0);
            Cursor::SetCurrentState(kNormalCursor);
        }
    }
    tracking_ = mode;
    if (mode == 0) return;
    ObserveTarget(targetId_, true);
    // The first path is asked for at once; after that, the target's tile changes bring
    // OnTargetNotice here again.
    FollowTarget();
    // A delay of 0 brings the first ChaseStep without waiting; later steps are kChaseMs apart.
    if (mode == kChase)
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kChaseTimer, 0, 0, 0);
}

void MapPane::FollowTarget() {
    UserObject* user = UserObject::Instance();
    auto* target = dynamic_cast<IDGameObject*>(targetId_ != 0 ? objects_->FindByID(targetId_) : nullptr);
    if (!user || !target || IsHeld(user)) return;
    const Point there = target->CurrentTile();
    if (!Point::IsEqual(user->CurrentTile(), there)) RequestUserPath(user, there);
}

void MapPane::ChaseStep() {
    UserObject* user = UserObject::Instance();
    auto* target = dynamic_cast<LivingObject*>(targetId_ != 0 ? objects_->FindByID(targetId_) : nullptr);
    // Leaving here skips the timer at the end, so no further step follows.
    if (!user || !target) return;
    const Point from = user->CurrentTile(), to = target->CurrentTile();
    const int32_t dx = to.x - from.x, dy = to.y - from.y;
    // The eight tiles around the player count. Differences of 1, 0 or 1, 1 do; 2, 0 does not, nor
    // does 0, 0, the player's own tile.
    const bool neighbour = std::abs(dx) + std::abs(dy) == 1 || (std::abs(dx) == 1 && std::abs(dy) == 1);
    if (neighbour) {
        // A character is only attacked while Alt is held; otherwise it is followed.
        const bool character = target->IsKindOf(&HumanObject::classRecord);
        // A player still walking is left to finish, and the next step tries again. The attack is
        // queued as a pending action, not made here.
        if (!user->IsWalking() && (!character || (Modifiers() & Modifier::Alt) != 0))
            user->SetPendingAction(new SingleParamMemberFunctionObject<MapPane, int32_t>(
                this, &MapPane::AttackInDirection, GetDirectionBetween(from, to)));
    } else {
        WalkToTile(to, true);
    }
    if (tracking_ != 0)
        if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kChaseTimer, kChaseMs, 0, 0);
}

// The direction was worked out when the attack was queued, but targetId_ is read when it runs, so
// a target changed in between is the one attacked.
void MapPane::AttackInDirection(uint32_t, int32_t direction) {
    UserObject* user = UserObject::Instance();
    if (!user) return;
    user->EndAction();
    if (user->GetDirection() != static_cast<uint32_t>(direction)) user->SetDirection(static_cast<uint32_t>(direction));
    user->Attack(targetId_);
}

void MapPane::OnTargetNotice(SubjectObserver* subject, Message* message) {
    if (message->code == IDGameObject::kTileChanged) {
        FollowTarget();
        return;
    }
    // The target goes: nothing is followed any more.
    subject->Detach(this, IDGameObject::kTileChanged);
    // Detaching goes through the subject, not through SetTargetTracking(0): RemoveObject sets
    // targetId_ to 0 before it disposes of the target, so a lookup by id would find nothing to
    // detach from.
    subject->Detach(this, IDGameObject::kRemoved);
    if (tracking_ == kChase) {
        if (PaneMan* panes = PaneMan::Instance())
            panes->KillTimer(this, static_cast<int32_t>(kChaseTimer), false, 0, false, 0);
        Cursor::SetCurrentState(kNormalCursor);
    }
    tracking_ = 0;
}
