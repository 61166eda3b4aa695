// The player's own character acting on the player's orders: attacks, emotions, emoticons, the
// motions the server plays on it, and the chat lines that say why something is not allowed.
#include <array>
#include <string>

#include "app/FunctionObject.h"
#include "app/LanguageMan.h"
#include "graphics/YPFState.h"
#include "net/packets/CAttackPacket.h"
#include "net/packets/CEmotionPacket.h"
#include "platform/Text.h"
#include "ui/core/PaneMan.h"
#include "world/ChatLink.h"
#include "world/MapPane.h"
#include "world/Status.h"
#include "world/TargetBlink.h"
#include "world/UserObject.h"

namespace {

// The chat colour of refusals.
constexpr Color kRefusalColour{255, 228, 225, 0};

// Per emoticon: the code the server knows it by and the level it needs.
constexpr std::array<uint8_t, UserObject::kEmoticonCount> kEmoticonCodes = {0, 4, 1, 5, 8, 2, 7, 3, 6, 10, 9};
constexpr std::array<uint8_t, UserObject::kEmoticonCount> kEmoticonLevels = {1, 1, 11, 21, 31, 41, 51, 61, 71, 81, 91};

// Emotion motions are 80 + the emotion; those of 5 to 9 show the face and need it turned to
// the viewer.
constexpr uint8_t kEmotionMotionBase = 80;
constexpr int32_t kFirstFacingEmotion = 5;
constexpr int32_t kLastFacingEmotion = 9;

bool FacesViewer(uint32_t direction) { return direction == 2 || direction == 5 || direction == 6; }

// Motions that answer an action request: their end lets the player ask again.
bool AnswersActionRequest(uint32_t motion) { return motion == 4 || (motion >= 10 && motion <= 91); }

void AddRefusalLine(const std::u16string& text) {
    if (!text.empty()) ChatLink::Get().AddChatLine(text.c_str(), kRefusalColour);
}

}  // namespace

void UserObject::Attack(uint32_t targetId) { AttackTarget(targetId, true); }

void UserObject::AttackAfterStep(uint32_t, uint32_t targetId) { AttackTarget(targetId, false); }

void UserObject::AttackTarget(uint32_t targetId, bool queue) {
    if (blockFlags_ & kBlockedMask) return;
    MapPane* map = MapPane::Instance();
    if (map && map->FinishDyingIfPending(targetId)) return;
    if (look_.flags & HumanLook::kRestricted) {
        ShowRestrictionMessage(kNoAttack);
        return;
    }
    if (map) map->StopHeldWalk();
    // Queued, the attack runs as the step ends, before the walk is put to rest: by then the
    // character stands, and queueing it again would leave it waiting for a walk that never comes.
    if (queue && IsWalking()) {
        SetPendingAction(new SingleParamMemberFunctionObject<UserObject, uint32_t>(
            this, &UserObject::AttackAfterStep, targetId));
        return;
    }
    const uint32_t now = WorldNow();
    if (!attacked_ || now - lastAttack_ >= kAttackIntervalMs) {
        auto* packet = new CAttackPacket;
        packet->targetId = targetId;
        MapPane::Send(packet);
        lastAttack_ = now;
        attacked_ = true;
    }
    if (map) map->HoldUser(kAttackHoldMs);
}

void UserObject::Emote(int32_t emotion, uint16_t argument) {
    if (IsMonsterForm()) {
        // Said and done: the monster form has no emotions to show.
        ShowRestrictionMessage(kNoMonsterFormEmotion);
        return;
    }
    MapPane* map = MapPane::Instance();
    if ((map && map->GetActionState() != 0) || IsBlocked() || IsWalking()) return;
    if (map) map->StopHeldWalk();
    if (!emotionReady_) return;
    const bool facial = emotion >= kFirstFacingEmotion && emotion <= kLastFacingEmotion;
    if (facial && !FacesViewer(direction_)) return;
    if ((look_.flags & HumanLook::kRestricted) && emotion != 2) {
        ShowRestrictionMessage(kNoEmotion);
        return;
    }
    auto* packet = new CEmotionPacket;
    packet->flag = 0;
    packet->first = static_cast<uint8_t>(kEmotionMotionBase + emotion);
    packet->value = argument;
    MapPane::Send(packet);
    emotionReady_ = false;
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kEmotionReadyTimer, kEmotionPauseMs, 0, 0);
}

void UserObject::SendEmoticon(uint8_t emoticon) {
    if (emoticon >= kEmoticonCount) return;
    const MapPane* map = MapPane::Instance();
    if ((map && map->GetActionState() != 0) || IsBlocked() || IsWalking() || !emoticonReady_) return;
    const Status* status = Status::Instance();
    const uint8_t level = status ? status->level : 0;
    const uint8_t needed = kEmoticonLevels[emoticon];
    if (level < needed) {
        const LanguageMan* language = LanguageMan::Instance();
        if (language) AddRefusalLine(language->Format(kEmoticonLevelString, {platform::Format(u"%u", unsigned{needed})}));
        return;
    }
    auto* packet = new CEmotionPacket;
    packet->flag = 1;
    packet->second = kEmoticonCodes[emoticon];
    packet->value = 0;
    MapPane::Send(packet);
    emoticonReady_ = false;
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kEmoticonReadyTimer, kEmoticonPauseMs, 0, 0);
}

void UserObject::ShowRestrictionMessage(int32_t kind) {
    int number = -1;
    if (kind == kNoItemUse) number = kNoItemUseString;
    if (kind == kNoEmotion) number = kNoEmotionString;
    if (kind == kNoMonsterFormEmotion) number = kMonsterFormString;
    const LanguageMan* language = LanguageMan::Instance();
    if (number < 0 || !language) return;
    AddRefusalLine(language->GetString(number));
}

void UserObject::PlayMotion(uint32_t motion, uint16_t speed) {
    if (IsWalking()) return;
    if (MapPane* map = MapPane::Instance()) map->StopHeldWalk();
    if (!IsMonsterForm()) {
        const bool restricted = (look_.flags & HumanLook::kRestricted) != 0;
        const bool emotion = motion >= kFirstEmotionMotion && motion <= kLastEmotionMotion;
        // The character's own rules: the refusal of a restricted look, and emotions kept for
        // the drawing.
        if ((restricted && motion > 2 && motion != kRestrictedMotion) || (!restricted && emotion)) {
            HumanObject::PlayMotion(motion, speed);
            return;
        }
    }
    UpdateAnimation();
    const int32_t action = MotionActionOf(static_cast<uint8_t>(motion));
    if (action == kNoAction || !animation_) return;
    FunctionObject* onEnd = nullptr;
    if (AnswersActionRequest(motion)) onEnd = new PlainMemberFunctionObject<UserObject>(this, &UserObject::OnMotionEnd);
    animation_->PlayAction(static_cast<uint16_t>(action), speed, onEnd);
}

void UserObject::OnMotionEnd(uint32_t) {
    MapPane* map = MapPane::Instance();
    if (map && map->GetActionState() == 2) map->SetActionState(0);
}
