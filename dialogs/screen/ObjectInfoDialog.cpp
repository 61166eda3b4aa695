/*
 * Fills one panel from two sources: item calls made by other code, and server packets about an
 * object on the map. A non-zero objectId_ means a followed object, zero means an item, and that
 * choice decides which gauge appears and which packets count. For a followed object, packets leave
 * a new value in gauge_ and start a zero-delay timer, whose handler detaches, looks the object up
 * again by id and redraws it. observed_ is a plain pointer, so it is dropped on removal, on a map
 * change and before each new look-up. The cover over an item's count is animated by two opposed
 * timers that step its frames.
 */
#include "dialogs/screen/ObjectInfoDialog.h"

#include <cstdio>
#include <string>

#include "app/Event.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "app/UserProfile.h"
#include "dialogs/screen/DaBoyoControlPane.h"
#include "graphics/HumanLook.h"
#include "graphics/Image.h"
#include "graphics/ImageLib.h"
#include "graphics/ItemImageLib.h"
#include "graphics/Screen.h"
#include "graphics/YPFState.h"
#include "net/packets/SAddEquipmentPacket.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SDrawObjectsPacket.h"
#include "net/packets/SMapSizePacket.h"
#include "net/packets/SPutHumanObjectPacket.h"
#include "net/packets/SShowObjectInfoPacket.h"
#include "net/packets/SUpdateGroupMembersPacket.h"
#include "platform/Text.h"
#include "ui/controls/VariableWidthControlPane.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/GameHolders.h"
#include "ui/dialogs/SkinMan.h"
#include "ui/text/TextEditControlPane.h"
#include "world/HumanObject.h"
#include "world/IDGameObject.h"
#include "world/MapPane.h"
#include "world/MonsterObject.h"
#include "world/ObjectList.h"

DEFINE_CLASS_RECORD(ObjectInfoDialog, ModelessDialogPane)

namespace {

constexpr uint32_t kIconSlot = 2;
constexpr uint32_t kGroundPictures = 0;
constexpr uint32_t kEquipPictures = 3;
// Item codes start here: 32773 gives picture number 5.
constexpr uint32_t kItemCodeBase = 32768;
constexpr int32_t kMonsterPortraitDrop = 6;
constexpr uint8_t kMonsterInfo = 0;
constexpr uint8_t kCharacterInfo = 1;
// A look colour equal to this one counts as no tint, just like a null colour.
constexpr Color kNoTint{255, 0, 255, 255};

void KillInfoTimer(ObjectInfoDialog* dialog, uint32_t id) {
    if (PaneMan* panes = PaneMan::Instance()) panes->KillTimer(dialog, static_cast<int32_t>(id), false, 0, false, 0);
}

void SetInfoTimer(ObjectInfoDialog* dialog, uint32_t id, uint32_t ms) {
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(dialog, id, ms, 0, 0);
}

}  // namespace

// The holder is placed before the dialog is built. Without a skin there are no controls, which is
// why later code tests each control it fetches.
ObjectInfoDialog::ObjectInfoDialog() {
    SkinMan* skins = SkinMan::Instance();
    if (skins) {
        if (Holder* holder = skins->CreateHolder(kHolder, 0)) {
            Rect r = holder->GetRect();
            const Point offset = GameHolderOffset(kHolder, r, Screen::CurrentWidth(), Screen::CurrentHeight());
            Rect::Offset(r, offset.x, offset.y);
            holder->Register(&r, nullptr, nullptr, 2);
        }
        const SkinMan::CustomControlMaker custom = [](SkinCustomControl* made) {
            made->control = new DaBoyoControlPane(made->image, &made->rect);
        };
        skins->BuildDialog(kKind, this, &custom, nullptr);
    }
    if (auto* count = dynamic_cast<StaticTextControlPane*>(GetControl(kCount))) count->SetJustification(TextEditPane::kJustifyCentre);
    // The three gauges share a scale of 0 to 100, so the bytes and wear values set later are read
    // as percentages.
    for (int32_t gauge : {kGauge, kSecondGauge, kWearGauge}) {
        if (ControlPane* control = GetControl(gauge)) {
            control->SetMinimum(0);
            control->SetMaximum(100);
        }
    }
    if (VariableWidthControlPane* name = NameLabel()) name->anchor = VariableWidthControlPane::kKeepLeftEdge;
    // The backdrop depends on the alpha blending setting alone and stays hidden without a profile;
    // showing or clearing the content leaves it as it is.
    const UserProfile* profile = UserProfile::Instance();
    ShowControl(kBackdrop, profile && profile->alphaBlending != 0);
    SetContentVisible(false);
}

// The followed object must not keep a pointer to a deleted observer.
ObjectInfoDialog::~ObjectInfoDialog() { Detach(); }

// Null when the skin gave no such control or one of another type.
DaBoyoControlPane* ObjectInfoDialog::Picture() const { return dynamic_cast<DaBoyoControlPane*>(GetControl(kPicture)); }

VariableWidthControlPane* ObjectInfoDialog::NameLabel() const {
    return dynamic_cast<VariableWidthControlPane*>(GetControl(kName));
}

void ObjectInfoDialog::ShowControl(int32_t index, bool show) {
    if (ControlPane* control = GetControl(index)) control->Show(show);
}

bool ObjectInfoDialog::IsControlShown(int32_t index) const {
    const ControlPane* control = GetControl(index);
    return control && control->IsShown();
}

void ObjectInfoDialog::ShowOnlyGauge(int32_t gauge) {
    for (int32_t g : {kGauge, kSecondGauge, kWearGauge}) ShowControl(g, g == gauge);
}

void ObjectInfoDialog::SetName(const char16_t* name, const Color* colour) {
    if (VariableWidthControlPane* label = NameLabel()) label->SetText(name ? name : u"", colour);
}

void ObjectInfoDialog::SetBackdropVisible(bool visible) { ShowControl(kBackdrop, visible); }

// Hiding also clears the content, so showing the panel again brings back an empty one until
// something new fills it. objectId_ is kept.
void ObjectInfoDialog::Show(bool show) {
    if (!show) SetContentVisible(false);
    ModelessDialogPane::Show(show);
}

void ObjectInfoDialog::Register(const Rect* rectInParent, Pane* sibling, Pane* parent, int32_t layer) {
    wasRegistered_ = true;
    ModelessDialogPane::Register(rectInParent, sibling, parent, layer);
}

// Chooses between the life and wear gauges by objectId_, so callers set that field first. Cover
// and count are left alone when turning on, since their animation may be running.
void ObjectInfoDialog::SetContentVisible(bool on) {
    if (on) {
        ShowControl(kPicture, true);
        ShowControl(kSecondGauge, false);
        ShowControl(kGauge, objectId_ != 0);
        ShowControl(kWearGauge, objectId_ == 0);
        return;
    }
    for (int32_t i : {kPicture, kCover, kCount, kGauge, kWearGauge}) ShowControl(i, false);
    SetName(u"", nullptr);
}

// Sets the offset so that the frame's box, not the image's origin, sits in the middle. In a
// picture 40 wide, a box 20 wide with left edge 4 gets 20 - 10 - 4 = 6, and so starts at 10.
void ObjectInfoDialog::CentreFrame(const Rect& box) {
    DaBoyoControlPane* picture = Picture();
    if (!picture) return;
    Rect r;
    picture->GetRect(&r);
    picture->SetImageOffset(r.Width() / 2 - box.Width() / 2 - box.left, r.Height() / 2 - box.Height() / 2 - box.top);
}

// Does nothing unless a cover is showing, that is, after a counted item. The number goes at once,
// the cover frame by frame in OnTimer.
void ObjectInfoDialog::OpenCover() {
    if (!IsControlShown(kCover)) return;
    ShowControl(kCount, false);
    SetInfoTimer(this, kCoverOpenTimer, kCoverStartMs);
}

// Ignored while the panel is hidden. Both ids are reset first, so that packets about the object or
// worn item shown before no longer match.
void ObjectInfoDialog::ShowObject(uint32_t code, const char16_t* name, const Color* colour) {
    if (!IsShown()) return;
    objectId_ = 0;
    itemSlot_ = kNoSlot;
    SetContentVisible(true);
    if (DaBoyoControlPane* picture = Picture()) {
        const YPFObject image(kIconSlot, kGroundPictures, 0);
        // Ground pictures are frames of a single image object, so the code picks the frame.
        // Equipment pictures in ShowItem use the same number as the object instead.
        const uint16_t frame = static_cast<uint16_t>(code - kItemCodeBase);
        CentreFrame(ControlPane::FrameBox(image, frame));
        picture->Show(true);
        picture->SetHumanMode(false);
        picture->SetImage(&image, frame);
    }
    OpenCover();
    // Turning the content on has just shown the wear gauge, and a ground item has none, so this
    // must come after it.
    for (int32_t g : {kSecondGauge, kGauge, kWearGauge}) ShowControl(g, false);
    SetName(name, colour);
    if (UITrace::IsOn()) UITrace::Record("info item " + platform::ToUtf8(name ? name : u""));
}

// Untinted items play an animation, tinted ones show a still picture. The kind then decides
// between wear gauge and covered count; another kind changes neither, but still gets its picture
// and name.
void ObjectInfoDialog::ShowItem(uint8_t kind, uint16_t value, uint32_t code, const char16_t* name,
                                const Color* nameColour, const Color* lookColour, uint32_t slot) {
    if (!IsShown()) return;
    objectId_ = 0;
    SetContentVisible(true);
    if (DaBoyoControlPane* picture = Picture()) {
        picture->Show(true);
        picture->SetHumanMode(false);
        const uint16_t object = static_cast<uint16_t>(code - kItemCodeBase);
        if (!lookColour || *lookColour == kNoTint) {
            const YPFObject image(kIconSlot, kEquipPictures, object);
            auto* player = new YPFState(image.slot, image.entry, image.object, 0);
            picture->SetAnimation(&image, player);
            CentreFrame(ControlPane::FrameBox(image, 0));
        } else {
            // Fetched again for each draw: the cache of tinted pictures lets go of the oldest.
            const std::function<Image*()> lookup =
                ItemImageLib::EquipImageLookup(static_cast<uint16_t>(code), *lookColour);
            // This first look-up serves to measure the picture. If it fails the size counts as 0,
            // and the offset falls on the middle of the control.
            Image* still = lookup();
            picture->SetImageLookup(lookup);
            Rect r;
            picture->GetRect(&r);
            const int32_t w = still ? still->GetWidth() : 0;
            const int32_t h = still ? still->GetHeight() : 0;
            picture->SetImageOffset(r.Width() / 2 - w / 2, r.Height() / 2 - h / 2);
        }
    }
    if (kind == 1) {
        OpenCover();
        if (!IsControlShown(kWearGauge)) ShowOnlyGauge(kWearGauge);
        if (ControlPane* wear = GetControl(kWearGauge)) wear->SetValue(value);
    } else if (kind == 0 || kind == 2) {
        // A hidden cover starts at its last frame, fully open, and is stepped back to frame 0,
        // where OnTimer reveals the count. One already showing is not restarted, so moving from
        // stack to stack just changes the number.
        if (auto* cover = dynamic_cast<ImageControlPane*>(GetControl(kCover)); cover && !cover->IsShown()) {
            cover->SetFrame(static_cast<int16_t>(cover->GetFrameCount() - 1));
            cover->Show(true);
            // The opposite timer is stopped first, or the two would step the frames against each
            // other.
            KillInfoTimer(this, kCoverOpenTimer);
            SetInfoTimer(this, kCoverCloseTimer, kCoverStartMs);
        }
        for (int32_t g : {kSecondGauge, kGauge, kWearGauge}) ShowControl(g, false);
        if (auto* count = dynamic_cast<TextEditControlPane*>(GetControl(kCount))) {
            // A 16-bit count has at most five digits, so the buffer is ample, and plain digits can
            // be widened one character at a time.
            char text[16];
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
            const std::u16string wide(text, text + std::char_traits<char>::length(text));
            count->SetText(wide.c_str());
        }
    }
    // Remembered so that a later equipment packet for this slot can update the wear gauge.
    itemSlot_ = slot;
    SetName(name, nameColour);
    if (UITrace::IsOn()) UITrace::Record("info item " + platform::ToUtf8(name ? name : u""));
}

// May be called repeatedly: with nothing observed it does nothing.
void ObjectInfoDialog::Detach() {
    if (observed_) observed_->Detach(this, IDGameObject::kRemoved);
    observed_ = nullptr;
}

// Overwrites observed_ without letting go of the earlier object, so callers run Detach first. A
// missing object returns false before anything on the panel has changed. An object whose type does
// not fit the kind gives an empty picture and name, yet still returns true.
bool ObjectInfoDialog::Follow(uint8_t kind) {
    MapPane* map = MapPane::Instance();
    ObjectList* objects = map ? map->GetObjects() : nullptr;
    auto* object = objects ? dynamic_cast<IDGameObject*>(objects->FindByID(objectId_)) : nullptr;
    if (!object) return false;
    observed_ = object;
    SetContentVisible(true);
    DaBoyoControlPane* picture = Picture();
    Rect r;
    // Whatever the object turns out to be, no earlier picture stays.
    if (picture) {
        picture->GetRect(&r);
        picture->SetHumanMode(false);
        picture->SetImage(nullptr, 0);
    }
    const char16_t* name = u"";
    if (kind == kCharacterInfo) {
        if (auto* human = dynamic_cast<HumanObject*>(object)) {
            name = human->Name();
            // Asks for the removal notice that OnNotify uses to clear the panel before the pointer
            // goes stale.
            object->Attach(this, IDGameObject::kRemoved, 0);
            HumanLook look;
            human->GetLook(look);
            // A character in monster form has no human look to draw, so it gets a portrait.
            if (picture && (look.flags & HumanLook::kMonsterForm) == 0) {
                picture->SetHumanLook(look);
            } else if (picture) {
                // The body number is split without taking off a base, unlike the monster code
                // below: 123 gives entry 12, object 3.
                const YPFObject portrait(kPortraitSlot, look.body / 10u, static_cast<uint16_t>(look.body % 10u));
                picture->SetImageOffset(r.Width() / 2, r.Height() / 2);
                picture->Show(true);
                picture->SetHumanMode(false);
                picture->SetImage(&portrait, 0);
            }
        }
    } else if (kind == kMonsterInfo) {
        if (auto* monster = dynamic_cast<MonsterObject*>(object)) {
            name = monster->Name();
            object->Attach(this, IDGameObject::kRemoved, 0);
            // A code below the monster range draws nothing rather than wrapping round.
            const uint32_t code = monster->Look().imageCode;
            // Code 16507 less 16384 is 123, so entry 12, object 3. A code that is too low becomes
            // 655350, which gives entry 65535, object 0.
            const uint32_t c = code >= kMonsterCodeBase ? code - kMonsterCodeBase : 0xFFFFu * 10u;
            if (picture) {
                const YPFObject portrait(kPortraitSlot, c / 10u, static_cast<uint16_t>(c % 10u));
                picture->SetImageOffset(r.Width() / 2, r.Height() / 2 + kMonsterPortraitDrop);
                picture->Show(true);
                picture->SetHumanMode(false);
                picture->SetImage(&portrait, 0);
            }
        }
    }
    SetName(name, nullptr);
    return true;
}

// Pending refreshes are stopped first, since they would put the previous object's gauge_ on the
// new one. The id is set before Follow, which searches by it.
void ObjectInfoDialog::OnShowObjectInfo(const SShowObjectInfoPacket& packet) {
    KillInfoTimer(this, kMonsterTimer);
    KillInfoTimer(this, kCharacterTimer);
    objectId_ = packet.objectId;
    Detach();
    // The id stays set even when the object is not found, so a later packet naming it can still
    // start a refresh that finds it.
    if (!Follow(packet.kind)) return;
    if (UITrace::IsOn()) {
        const VariableWidthControlPane* label = NameLabel();
        UITrace::Record("info " + std::to_string(objectId_) + " " + platform::ToUtf8(label ? label->GetText() : u""));
    }
    OpenCover();
    // Follow has already shown the first gauge and hidden the second, so choice 1 has to swap
    // them. Any other choice leaves the gauge's value untouched.
    if (packet.gaugeChoice == 0) {
        if (!IsControlShown(kGauge)) ShowOnlyGauge(kGauge);
        if (ControlPane* gauge = GetControl(kGauge)) gauge->SetValue(packet.gauge);
    } else if (packet.gaugeChoice == 1) {
        if (!IsControlShown(kSecondGauge)) ShowOnlyGauge(kSecondGauge);
        if (ControlPane* gauge = GetControl(kSecondGauge)) gauge->SetValue(packet.gauge);
    }
}

// Takes the object information packet for itself, even while hidden, and returns false for the
// rest so that they travel on to other handlers.
bool ObjectInfoDialog::OnPacketEvent(Event* event) {
    const SPacket* packet = event->packet.get();
    if (const auto* info = dynamic_cast<const SShowObjectInfoPacket*>(packet)) {
        if (IsShown()) OnShowObjectInfo(*info);
        return true;
    }
    if (const auto* damage = dynamic_cast<const SDamageEffectPacket*>(packet)) {
        // Followed while hidden too: the gauge is right when the panel comes back.
        if (objectId_ != 0 && damage->second.raw == objectId_ && (damage->flags & SDamageEffectPacket::kDetail) != 0)
            if (ControlPane* gauge = GetControl(kGauge)) gauge->SetValue(damage->life);
        return false;
    }
    // From here on a hidden panel ignores the packet.
    if (!IsShown()) return false;
    if (const auto* draw = dynamic_cast<const SDrawObjectsPacket*>(packet)) {
        if (objectId_ == 0) return false;
        for (const SDrawObjectsPacket::Object& record : draw->objects) {
            // The first record with the followed id settles it, and the search ends there even if
            // it is no monster.
            if (record.id != objectId_) continue;
            if (SDrawObjectsPacket::IsMonster(record.kind)) {
                gauge_ = record.values[1];
                // With a zero delay the new look-up happens in a later timer call, not in the
                // middle of handling this packet.
                SetInfoTimer(this, kMonsterTimer, 0);
            }
            break;
        }
    } else if (dynamic_cast<const SMapSizePacket*>(packet)) {
        // A panel that observes nothing, such as one showing an item from the start, keeps its
        // content across the map change.
        if (observed_) {
            SetContentVisible(false);
            Detach();
        }
    } else if (const auto* put = dynamic_cast<const SPutHumanObjectPacket*>(packet)) {
        if (objectId_ != 0 && put->objectId == objectId_) {
            gauge_ = put->group;
            SetInfoTimer(this, kCharacterTimer, 0);
        }
    } else if (const auto* worn = dynamic_cast<const SAddEquipmentPacket*>(packet)) {
        // The slot is compared only in item mode. Turning the content on then brings up the wear
        // gauge, because objectId_ is 0.
        if (objectId_ == 0 && worn->slot == itemSlot_) {
            if (ControlPane* wear = GetControl(kWearGauge)) wear->SetValue(worn->extra);
            SetContentVisible(true);
        }
    } else if (const auto* group = dynamic_cast<const SUpdateGroupMembersPacket*>(packet)) {
        // Group updates of another sub type, or about another member, are passed over.
        if (group->subType == SUpdateGroupMembersPacket::kValue && objectId_ != 0 && group->memberId == objectId_) {
            gauge_ = group->value;
            SetInfoTimer(this, kCharacterTimer, 0);
        }
    }
    return false;
}

void ObjectInfoDialog::OnNotify(SubjectObserver* subject, Message* message) {
    // Notices from any other subject go to the base class, so a late one cannot clear the object
    // followed now.
    if (message->code == IDGameObject::kRemoved && observed_ && subject == observed_) {
        SetContentVisible(false);
        Detach();
        return;
    }
    ModelessDialogPane::OnNotify(subject, message);
}

void ObjectInfoDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    auto* cover = dynamic_cast<ImageControlPane*>(GetControl(kCover));
    switch (id) {
    // Steps forward and hides the cover after its last frame. With five frames, starting at frame
    // 0, the steps come at 50, 80, 110 and 140 ms, and the cover goes at 170 ms.
    case kCoverOpenTimer:
        KillInfoTimer(this, kCoverCloseTimer);
        if (!cover) return;
        if (cover->GetFrame() + 1 >= cover->GetFrameCount()) {
            cover->Show(false);
        } else {
            cover->NextFrame();
            SetInfoTimer(this, kCoverOpenTimer, kCoverStepMs);
        }
        return;
    case kCoverCloseTimer:
        KillInfoTimer(this, kCoverOpenTimer);
        if (!cover) return;
        // The cover stays shown at frame 0 with the count revealed, which is the state OpenCover
        // looks for.
        if (cover->GetFrame() == 0) {
            ShowControl(kCount, true);
        } else {
            cover->PreviousFrame();
            SetInfoTimer(this, kCoverCloseTimer, kCoverStepMs);
        }
        return;
    // Both refreshes differ only in the kind they pass on. The gauge is set after Follow succeeds;
    // if the object is gone, the panel keeps what it shows but observes nothing.
    case kCharacterTimer:
    case kMonsterTimer:
        Detach();
        if (!Follow(id == kCharacterTimer ? kCharacterInfo : kMonsterInfo)) return;
        if (ControlPane* gauge = GetControl(kGauge)) gauge->SetValue(gauge_);
        return;
    default: ModelessDialogPane::OnTimer(id, a, b);
    }
}
