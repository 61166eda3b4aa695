// The player's attacks, emotions, emoticons and motions over map 1 of the generated world, with
// a recording socket and the test's clock: how often attacks go out and how long each holds
// the player, an attack ordered during a walk, the facing and level rules, the refusals shown
// in the chat line, and the end of a motion answering the action request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LanguageMan.h"
#include "graphics/Canvas.h"
#include "net/packets/CAttackPacket.h"
#include "net/packets/CEmotionPacket.h"
#include "net/packets/CMovePacket.h"
#include "net/packets/CMovePathPacket.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SDrawObjectsPacket.h"
#include "net/packets/SMovePacket.h"
#include "tests/world/MapScreenFixture.h"
#include "world/ChatLink.h"
#include "world/Status.h"
#include "world/UserObject.h"

namespace useractionstest {

namespace {

constexpr uint32_t kPlayer = 7001;
// The expected strings spell this id out, as in "attack 501", so the constant and those literals
// have to change together.
constexpr uint32_t kMonster = 501;

// Constructing one makes it the current chat link, so a fixture member is enough to catch what the
// player prints. The two vectors grow together: the colour at an index belongs to the line at the
// same index.
class ChatLines final : public ChatLink {
public:
    ChatLines() { Install(this); }
    void AddChatLine(const char16_t* text, const Color& colour) override {
        lines.emplace_back(text);
        colours.push_back(colour);
    }
    std::vector<std::u16string> lines;
    std::vector<Color> colours;
};

// The constructor leaves a player on tile (20, 16) and a monster on the next tile east, with an
// empty record of packets. A test then orders something from the player, moves the clock with
// Advance or Play, and compares Sent() with the strings it expects. Where a walk has to be
// confirmed, Answer stands for the server.
class UserActions : public MapScreen {
protected:
    UserActions() : canvas_(64, 64) {
        canvas_.Create(0);
        previous_ = Canvas::SetCurrent(&canvas_);
        // What goes out, in order: "attack ID", "emotion FLAG CODE VALUE", "path N" (N runs),
        // "step".
        MapPane::SetPacketSender([this](CPacket* packet) {
            // A packet that is none of these kinds leaves no entry, so an empty Sent() means that
            // no attack, emotion, path or step went out, not that the socket was silent.
            if (auto* attack = dynamic_cast<CAttackPacket*>(packet))
                sent_.push_back("attack " + std::to_string(attack->targetId));
            // The flag tells which of the two code fields counts: "emotion 0 82 0" took its code
            // from first, "emotion 1 4 0" took it from second.
            if (auto* emotion = dynamic_cast<CEmotionPacket*>(packet))
                sent_.push_back("emotion " + std::to_string(emotion->flag) + " " +
                                std::to_string(emotion->flag ? emotion->second : emotion->first) + " " +
                                std::to_string(emotion->value));
            if (auto* path = dynamic_cast<CMovePathPacket*>(packet))
                sent_.push_back("path " + std::to_string(path->path.directions.size()));
            if (auto* move = dynamic_cast<CMovePacket*>(packet)) {
                sent_.push_back("step");
                // Kept so that Answer can name the step the player is waiting on. A test has to
                // pass the latest value, as each step overwrites it.
                lastStep_ = move->step;
            }
        });
        user_ = PlaceUser(kPlayer, 1, Tile(20, 16));
        SDrawObjectsPacket list;
        SDrawObjectsPacket::Object monster;
        monster.kind = 1;
        monster.id = kMonster;
        monster.x = 21;
        monster.y = 16;
        monster.number = 16385;
        monster.name = u"monster";
        list.objects.push_back(monster);
        map_->OnDrawObjects(list);
        // Drops what placing the player and the monster sent, so that a test's first Sent() holds
        // just its own packets.
        sent_.clear();
    }
    ~UserActions() override { Canvas::SetCurrent(previous_); }

    // Sent since the last call.
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        // The swap empties the record as it is read. Two expectations in a row thus see separate
        // stretches of time, and a bare Sent() throws away packets a test does not care about.
        out.swap(sent_);
        return out;
    }
    bool Held() const { return (user_->GetBlockFlags() & UserObject::kHeld) != 0; }
    // Changes the flags on a copy of the present look and sets it again, so the rest of the
    // appearance stays as it was.
    void SetLookFlags(uint32_t flags) {
        HumanLook look = user_->Look();
        look.flags = flags;
        user_->SetAppearance(look);
    }
    // Runs the clock in slices of 10 ms so that walks and motions pass through their middle
    // stages, where a single Advance would make one jump. A time that is no multiple of 10 is
    // rounded up: 705 would run 710.
    void Play(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 10) Advance(10);
    }
    // Confirms a step at the given tile. The result byte is the step's number with the top bit
    // set, so step 3 is answered with 0x83.
    void Answer(int32_t x, int32_t y, uint8_t sequence) {
        SMovePacket answer;
        answer.x = static_cast<uint16_t>(x);
        answer.y = static_cast<uint16_t>(y);
        answer.result = static_cast<uint8_t>(sequence | 0x80);
        user_->OnMovePacket(answer);
    }
    Point At() const {
        Point tile;
        user_->GetTile(tile);
        return tile;
    }

    SmallDepthCanvas canvas_;
    Canvas* previous_ = nullptr;
    UserObject* user_ = nullptr;
    std::vector<std::string> sent_;
    uint8_t lastStep_ = 0;
    ChatLines chat_;
    LanguageMan strings_{1};
};

TEST_F(UserActions, AttacksGoOutOnceASecondAndEachHoldsThePlayerHalfASecond) {
    user_->Attack(kMonster);
    EXPECT_EQ(Sent(), std::vector<std::string>{"attack 501"});
    EXPECT_TRUE(Held());
    Advance(UserObject::kAttackHoldMs);
    EXPECT_FALSE(Held());

    // The hold took 500 ms, and 499 more make 999, the last millisecond at which a second attack
    // must still be kept back.
    Advance(499);  // 999 ms after the first
    user_->Attack(kMonster);
    EXPECT_TRUE(Sent().empty()) << "within the second";
    EXPECT_TRUE(Held()) << "held all the same";

    Advance(1);  // 1000 ms: the hold still runs, and holding does not stop attacks
    user_->Attack(kMonster);
    EXPECT_EQ(Sent(), std::vector<std::string>{"attack 501"});
    // The refused attack at 999 ms started a hold that ends at 1499. The one sent at 1000 ms must
    // not extend it to 1500. This advance stops at 1498, where the player is still held, and one
    // more millisecond has to free it.
    Advance(UserObject::kAttackHoldMs - 2);
    EXPECT_TRUE(Held()) << "the second hold is the one still running, not a new one";
    Advance(1);
    EXPECT_FALSE(Held());
}

TEST_F(UserActions, AttacksRefusedSendNothingAndHoldNothing) {
    struct Case {
        const char* name;
        uint32_t blockFlags;
        uint32_t lookFlags;
    };
    for (const Case& c : {Case{"confused", UserObject::kConfused, 0}, Case{"blocked bit 4", 0x10, 0},
                          Case{"restricted look", 0, HumanLook::kRestricted}}) {
        SCOPED_TRACE(c.name);
        // A mask of 0 clears the whole set. Without this the flags of one case would stay on in
        // the next, and the restricted look would pass because of a block flag instead of its own
        // rule.
        user_->SetBlockFlags(0, false);
        user_->SetBlockFlags(c.blockFlags, true);
        SetLookFlags(c.lookFlags);
        user_->Attack(kMonster);
        // No attack has gone out in this test, so the silence cannot come from the limit of one a
        // second.
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(user_->GetBlockFlags() & UserObject::kHeld, 0u);
        EXPECT_TRUE(chat_.lines.empty()) << "attacks have no refusal text";
    }
}

TEST_F(UserActions, AnAttackOnADyingMonsterFinishesItInstead) {
    auto* blow = new SDamageEffectPacket();
    blow->first.Set(0, true);
    blow->second.Set(kMonster, false);
    blow->speed = 100;
    blow->flags = 0x01 | 0x08;
    blow->life = 0;
    blow->detail6 = 30;
    map_->OnDamage(*blow);
    // The packet is on the heap because it may have to outlast the call. It is deleted here just
    // when its auto-delete flag is still set afterwards, and is not used again in either case.
    if (blow->IsAutoDelete()) delete blow;
    // Without a monster that is really dying, the attack below would be an ordinary one and the
    // expectations would test something else.
    ASSERT_TRUE(map_->IsDying(kMonster));

    user_->Attack(kMonster);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(Held());
    EXPECT_FALSE(map_->IsDying(kMonster));
    EXPECT_EQ(map_->GetObjects()->FindByID(kMonster), nullptr);
}

// Ordered during a step, the attack goes out where that step ends (the walk cut there and its
// end announced), whether the server confirmed the step before it ended or after.
TEST_F(UserActions, AnAttackDuringAWalkIsSentWhereTheStepEnds) {
    for (bool confirmedFirst : {true, false}) {
        SCOPED_TRACE(confirmedFirst ? "confirmed during the step" : "confirmed after it");
        // The second round begins where the first ended, on another tile and held by its attack.
        // These lines put the player back at the start, and a whole attack interval lets both the
        // hold and the wait between attacks run out.
        user_->StopWalking();
        user_->SetTile(20, 16, true);
        map_->CenterView(Tile(20, 16));
        Advance(UserObject::kAttackIntervalMs);
        ASSERT_TRUE(user_->WalkTo(Tile(20, 22), 1, nullptr));
        // Six tiles straight on are one run of directions, hence "path 1", followed by the first
        // step.
        EXPECT_EQ(Sent(), (std::vector<std::string>{"path 1", "step"}));
        if (confirmedFirst) Answer(20, 17, lastStep_);

        user_->Attack(kMonster);
        EXPECT_TRUE(Sent().empty()) << "queued";
        EXPECT_FALSE(Held());
        Play(700);
        if (!confirmedFirst) {
            EXPECT_TRUE(Sent().empty()) << "the last step waits for the server";
            Answer(20, 17, lastStep_);
        }
        // The order matters: the attack goes out first, then the empty path that ends the walk.
        // The player stands on (20, 17), one tile along, and not on the ordered (20, 22).
        EXPECT_EQ(Sent(), (std::vector<std::string>{"attack 501", "path 0"}));
        EXPECT_EQ(At(), Tile(20, 17));
        EXPECT_FALSE(user_->IsWalking());
        EXPECT_FALSE(user_->HasPendingAction()) << "nothing left waiting for another walk";
        EXPECT_TRUE(Held());
    }
}

TEST_F(UserActions, EmotionsFiveToNineNeedTheFaceTurnedToTheViewer) {
    for (int32_t emotion : {0, 4, 5, 9, 10}) {
        for (uint32_t direction = 0; direction < 8; ++direction) {
            SCOPED_TRACE("emotion " + std::to_string(emotion) + " facing " + std::to_string(direction));
            user_->SetDirection(direction);
            // An emotion sent in the round before would otherwise make this one fail for want of
            // readiness, and the facing rule would not be what is tested.
            Advance(UserObject::kEmotionPauseMs);
            Sent();
            user_->Emote(emotion, 300);
            // 4 and 10 lie just outside the facial range and 5 and 9 are its ends. Emotion 5 goes
            // out as code 85 when facing 2, 5 or 6 and not at all when facing 0, while emotion 4
            // goes out as 84 from each of the eight directions.
            const bool facial = emotion >= 5 && emotion <= 9;
            const bool faces = direction == 2 || direction == 5 || direction == 6;
            if (!facial || faces)
                EXPECT_EQ(Sent(), std::vector<std::string>{"emotion 0 " + std::to_string(80 + emotion) + " 300"});
            else
                EXPECT_TRUE(Sent().empty());
        }
    }
    EXPECT_TRUE(chat_.lines.empty());
}

TEST_F(UserActions, EmotionsWaitASecondAndNotWhileBusy) {
    user_->Emote(1, 0);
    EXPECT_EQ(Sent().size(), 1u);
    Advance(UserObject::kEmotionPauseMs - 1);
    user_->Emote(1, 0);
    EXPECT_TRUE(Sent().empty());
    Advance(1);
    EXPECT_TRUE(user_->IsEmotionReady());

    map_->SetActionState(1);
    user_->Emote(1, 0);
    map_->SetActionState(0);
    user_->SetBlockFlags(UserObject::kConfused, true);
    user_->Emote(1, 0);
    user_->SetBlockFlags(0, false);
    ASSERT_TRUE(user_->WalkTo(Tile(20, 22), 1, nullptr));
    // Drops the walk's own packets, and with them anything recorded since the last check. The two
    // refusals before the walk are covered by the readiness check below, since an emotion that
    // went out would have spent it.
    Sent();
    user_->Emote(1, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(user_->IsEmotionReady()) << "refusals do not spend the readiness";
    EXPECT_TRUE(chat_.lines.empty()) << "refused silently";
}

TEST_F(UserActions, RestrictedAndMonsterFormsSayWhyEmotionsAreRefused) {
    const Color refusal{255, 228, 225, 0};
    SetLookFlags(HumanLook::kRestricted);
    user_->Emote(3, 0);
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(chat_.lines.size(), 1u);
    EXPECT_EQ(chat_.lines[0], strings_.GetString(UserObject::kNoEmotionString));
    // Guards the comparison above, which would also hold if the string were missing on both sides.
    EXPECT_FALSE(chat_.lines[0].empty());
    EXPECT_EQ(chat_.colours[0], refusal);
    // No time has passed since the refusal, so this also shows that a refused emotion leaves the
    // player ready.
    user_->Emote(2, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"emotion 0 82 0"}) << "emotion 2 is still allowed";

    Advance(UserObject::kEmotionPauseMs);
    SetLookFlags(HumanLook::kMonsterForm);
    // Uses the emotion that the restricted look lets through, so that the refusal can come from
    // the monster's form alone.
    user_->Emote(2, 0);
    EXPECT_TRUE(Sent().empty()) << "refused in a monster's form";
    ASSERT_EQ(chat_.lines.size(), 2u);
    EXPECT_EQ(chat_.lines[1], strings_.GetString(UserObject::kMonsterFormString));

    user_->ShowRestrictionMessage(UserObject::kNoItemUse);
    user_->ShowRestrictionMessage(UserObject::kNoAttack);
    user_->ShowRestrictionMessage(7);
    ASSERT_EQ(chat_.lines.size(), 3u) << "only items and actions have a text of the rest";
    EXPECT_EQ(chat_.lines[2], strings_.GetString(UserObject::kNoItemUseString));
}

TEST_F(UserActions, EachEmoticonNeedsItsLevel) {
    // The player is never handed this object; its calls find the current status themselves. It
    // therefore has to live until the last of them.
    Status status(u"me");
    struct Case {
        uint8_t emoticon;
        uint8_t code;
        uint8_t level;
    };
    // Each row is the emoticon, the code sent for it and the lowest level that may use it. Codes
    // do not follow the emoticon's number: 1 is sent as 4. From emoticon 2 on, the level is ten
    // times one less than the number, plus one, so 10 needs 91.
    const Case cases[] = {{0, 0, 1},   {1, 4, 1},   {2, 1, 11},  {3, 5, 21}, {4, 8, 31}, {5, 2, 41},
                          {6, 7, 51},  {7, 3, 61},  {8, 6, 71},  {9, 10, 81}, {10, 9, 91}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.emoticon));
        chat_.lines.clear();
        // One level short must be refused with the needed level in the text; for the first two
        // rows that means level 0.
        status.level = static_cast<uint8_t>(c.level - 1);
        user_->SendEmoticon(c.emoticon);
        EXPECT_TRUE(Sent().empty());
        ASSERT_EQ(chat_.lines.size(), 1u);
        EXPECT_EQ(chat_.lines[0], strings_.Format(UserObject::kEmoticonLevelString,
                                                  {platform::FromUtf8(std::to_string(c.level))}));
        EXPECT_NE(chat_.lines[0].find(platform::FromUtf8(std::to_string(c.level))), std::u16string::npos);

        status.level = c.level;
        user_->SendEmoticon(c.emoticon);
        EXPECT_EQ(Sent(), std::vector<std::string>{"emotion 1 " + std::to_string(c.code) + " 0"});
        // The level is now high enough, so one millisecond before the pause ends the pause is the
        // sole reason to refuse. The last millisecond after it makes the next round start ready.
        Advance(UserObject::kEmoticonPauseMs - 1);
        user_->SendEmoticon(c.emoticon);
        EXPECT_TRUE(Sent().empty()) << "not ready yet";
        Advance(1);
    }
    // At the highest level a byte can hold, and with the pause over, nothing but the number itself
    // is left to refuse.
    status.level = 255;
    user_->SendEmoticon(UserObject::kEmoticonCount);
    EXPECT_TRUE(Sent().empty()) << "no such emoticon";
}

TEST_F(UserActions, AMotionThatAnswersAnActionRequestPutsTheStateBackAtItsEnd) {
    // Motion 4 (the attack swing) answers a request; motion 1 does not.
    for (auto [motion, answers] : {std::pair<uint32_t, bool>{4, true}, {1, false}}) {
        SCOPED_TRACE(motion);
        map_->SetActionState(2);
        user_->PlayMotion(motion, 100);
        // If the motion had not started, a state that stays at 2 would prove nothing for motion 1.
        EXPECT_NE(user_->GetPlayingAction(), LivingObject::kNoAction);
        Play(3000);
        EXPECT_EQ(map_->GetActionState(), answers ? 0 : 2);
    }
}

TEST_F(UserActions, MotionsTheLookOrTheWalkDoesNotAllow) {
    SetLookFlags(HumanLook::kRestricted);
    user_->PlayMotion(4, 100);
    EXPECT_EQ(user_->GetPlayingAction(), LivingObject::kNoAction) << "a restricted look";
    // Motions from 80 on carry emotions: this is emotion 2, the one the restricted look allows. It
    // is ended by hand below so that it does not run into the next part.
    user_->PlayMotion(82, 100);
    EXPECT_NE(user_->GetPlayingAction(), LivingObject::kNoAction);
    user_->EndAction();
    Play(3000);

    SetLookFlags(0);
    user_->PlayMotion(86, 100);
    EXPECT_TRUE(user_->IsEmotionPending()) << "an emotion waits to be drawn";
    // Motion 86 less 80 is emotion 6.
    EXPECT_EQ(user_->GetEmotion(), 6u);

    ASSERT_TRUE(user_->WalkTo(Tile(20, 22), 1, nullptr));
    // A walk is itself a playing action, so the refusal shows as the same action going on and not
    // as kNoAction.
    const int32_t walking = user_->GetPlayingAction();
    user_->PlayMotion(4, 100);
    EXPECT_EQ(user_->GetPlayingAction(), walking) << "the walk plays on";
}

}  // namespace

}  // namespace useractionstest
