// The player's items, worn equipment and actions: their records and texts, the back-pack
// windows an item opens and closes, the use of an action with its incantation and cast time,
// and the server's rows that fill and empty the slots with their help texts.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/MetaDataMan.h"
#include "app/UITrace.h"
#include "graphics/HumanLook.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemsLink.h"
#include "net/NetServices.h"
#include "net/packets/CUseActionPacket.h"
#include "net/packets/SAddActionPacket.h"
#include "net/packets/SAddEquipmentPacket.h"
#include "net/packets/SAddInventoryPacket.h"
#include "net/packets/SDamageEffectPacket.h"
#include "net/packets/SRemoveActionPacket.h"
#include "net/packets/SRemoveEquipmentPacket.h"
#include "net/packets/SRemoveInventoryPacket.h"
#include "platform/Text.h"
#include "tests/support/TempDir.h"
#include "tests/world/MapScreenFixture.h"
#include "tests/world/StubLiving.h"
#include "tools/worldgen/lib/HelpStrings.h"
#include "world/Ability.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"
#include "world/Equipment.h"
#include "world/Inventory.h"
#include "world/UserObject.h"

namespace {

// Lets the expectations compare against plain literals and print readable text when they fail.
std::string Utf8(const char16_t* text) { return platform::ToUtf8(text); }

// What the back-pack windows were asked to do, in order.
class RecordingBackPacks final : public ItemsLink {
public:
    // Installs itself on construction, so a test has to create it before the items whose window
    // calls it wants to see.
    RecordingBackPacks() { Install(this); }
    void CloseBackPackDialog(uint8_t slot) override { calls.push_back("close " + std::to_string(slot)); }
    // The log line is the slot and the cell count, then for each item its cell, name, help key,
    // kind, stack count and single count, as in "open 5 6 [1 Apple apple 0 3 0]".
    void OpenBackPackDialog(uint8_t slot, uint8_t cells, std::vector<ContainedItem> contents) override {
        std::string line = "open " + std::to_string(slot) + " " + std::to_string(cells);
        for (const ContainedItem& item : contents)
            line += " [" + std::to_string(item.cell) + " " + platform::ToUtf8(item.name) + " " +
                    platform::ToUtf8(item.helpKey) + " " + std::to_string(item.kind) + " " +
                    std::to_string(item.stackCount) + " " + std::to_string(item.singleCount) + "]";
        calls.push_back(line);
    }
    std::vector<std::string> calls;
};

// The test world's strings, for the texts built from them (read through the world's archives).
class Strings : public MapScreen {
protected:
    // A member of the derived class, so it is built after the MapScreen base and destroyed before
    // it.
    LanguageMan strings_{1};
};

// ---- Slot numbers and help texts ----------------------------------------------------------

TEST(ActionSlots, PageAndIndexMakeTheSlotAndBack) {
    struct Case {
        int32_t slot, page, index;
    } cases[] = {{1, 0, 1}, {40, 0, 40}, {41, 1, 1}, {80, 1, 40}};
    for (const Case& c : cases) {
        EXPECT_EQ(ActionInventory::MakeSlot(c.page, c.index), c.slot);
        // Neither is a valid result, so an output left unwritten fails the checks.
        int32_t page = -1, index = -1;
        ActionInventory::SplitSlot(c.slot, &page, &index);
        EXPECT_EQ(page, c.page) << c.slot;
        EXPECT_EQ(index, c.index) << c.slot;
        EXPECT_TRUE(ActionInventory::IsValidSlot(c.page, c.index));
    }
    // Either output may be null when the caller does not need it.
    ActionInventory::SplitSlot(41, nullptr, nullptr);
    // Page x 40 + index would reach another slot (2 x 40 + 0 = 80) or wrap a u8.
    for (auto [page, index] : {std::pair{2, 0}, std::pair{0, 0}, std::pair{0, 41}, std::pair{1, 41}, std::pair{255, 40}})
        EXPECT_FALSE(ActionInventory::IsValidSlot(page, index)) << page << " " << index;
}

// The tail keeps its own colons, as in "Burns: twice, then: once". A text that ends early leaves
// the remaining numbers at 0, and with seven colons, as in the last case, there is no tail at all.
TEST(ActionHelpText, NumbersAfterTheFirstThreeColonsAndTheTailAfterTheEighth) {
    struct Case {
        const char16_t* help;
        // Compared as unsigned bytes: 300 - 256 is 44, and -8 becomes 248.
        uint8_t numbers[3];
        const char16_t* extra;
    } cases[] = {
        {u"x:3:7:9:e:f:g:h:Burns: twice, then: once", {3, 7, 9}, u"Burns: twice, then: once"},
        {u"x:3:7", {3, 7, 0}, u""},
        {u"", {0, 0, 0}, u""},
        {u"1:10:5:3:::::", {10, 5, 3}, u""},
        // Read as the C library reads a number, kept to its low eight bits.
        {u"1: 300:-8:+2x:::::d", {44, 248, 2}, u"d"},
        {u"1:a:b:c:4:5:6:7", {0, 0, 0}, u""},
    };
    for (const Case& c : cases) {
        const ActionHelp help = ActionHelp::Read(c.help);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(help.numbers[i], c.numbers[i]) << Utf8(c.help) << " #" << i;
        EXPECT_EQ(help.extra, c.extra) << Utf8(c.help);
    }
}

// ---- Records and their texts ------------------------------------------------------------

// Icon 7, category 2 ("Magic"), A 25, B -8, cast 1500 ms, C 4.
ActionEntry Fire(uint8_t detailed) {
    // The value 2 appears twice: the one before the two flags is the target kind, the one after
    // the range of 100 is the category.
    return ActionEntry(7, detailed, 2, 0, 1, u"Fire", u"Burn!", u"third", 100, 2, 25, -8, 1500, u"It burns.", 4);
}

// B is printed as an unsigned 32-bit number, so -8 reads 4294967288. Both layouts put nine colons
// before the description; the detailed one writes the bonus into a field that the plain one leaves
// empty.
TEST_F(Strings, AnActionsDetailTextInBothLayouts) {
    char16_t out[256];
    Fire(0).GetEstimateText(out);
    EXPECT_EQ(Utf8(out), "1:Power 25:Cost 4294967288:Category Magic:Cast time 1.5:::::It burns.");
    Fire(1).GetEstimateText(out);
    EXPECT_EQ(Utf8(out), "1:Strength 25:Mana 4294967288:School Magic:Casting 1.5:Bonus 4::::It burns.");
    // 50 ms are 0.05 s, which one decimal rounds to 0.1. The category is 0 here, shown as General;
    // the 5 in front is the target kind.
    ActionEntry(7, 0, 5, 0, 0, u"Wave", u"", u"", 100, 0, 0, 5, 50, u"", 0).GetEstimateText(out);
    EXPECT_EQ(Utf8(out), "1:Power 0:Cost 5:Category General:Cast time 0.1:::::");

    // A long description is cut with the whole text at 255 characters.
    const std::u16string longer(300, u'd');
    // out holds 256 units, the last of them for the terminating zero.
    ActionEntry(7, 0, 5, 0, 0, u"Wave", u"", u"", 100, 0, 0, 5, 0, longer.c_str(), 0).GetEstimateText(out);
    EXPECT_EQ(platform::WLen(out), 255u);
}

// The seconds keep their point where the process's numbers use a comma. The comma locale is
// compiled for the test (only its number category) and taken from the test's own folder.
TEST_F(Strings, TheCastTimeKeepsItsPointUnderADecimalCommaLocale) {
    // The folder removes itself at the end of the test, so the compiled locale must not be needed
    // after that.
    testsupport::TempDir folder;
    // U002C is the comma, the one setting this test depends on.
    folder.WriteFile("comma.def",
                     "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n");
    // localedef warns about the categories left out (exit 1) and writes the locale all the same.
    const std::string command = "localedef -c -i " + folder.Join("comma.def") + " -f UTF-8 " +
                                folder.Join("comma.UTF-8") + " >/dev/null 2>&1";
    // -1 means that no process could be started. The command's own exit code is not judged here;
    // the setlocale below shows whether the locale exists.
    ASSERT_NE(std::system(command.c_str()), -1);
    // The C library looks for locales in this folder, so the variable has to be set before
    // setlocale is called.
    testsupport::ScopedEnv path("LOCPATH", folder.Path());
    // With nullptr the call only asks for the name. It is copied into a string because a later
    // setlocale may overwrite the returned text.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "comma.UTF-8"), nullptr) << "the locale could not be made";
    char check[16];
    // A control: if the C library printed a point here, the texts below would pass without proving
    // anything.
    std::snprintf(check, sizeof check, "%1.1f", 1.5);
    EXPECT_STREQ(check, "1,5") << "the locale uses a comma";
    char16_t plain[256], detailed[256];
    Fire(0).GetEstimateText(plain);
    Fire(1).GetEstimateText(detailed);
    // The locale belongs to the whole process, so it is put back as soon as both texts are made
    // and before they are compared.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(Utf8(plain), "1:Power 25:Cost 4294967288:Category Magic:Cast time 1.5:::::It burns.");
    EXPECT_EQ(Utf8(detailed), "1:Strength 25:Mana 4294967288:School Magic:Casting 1.5:Bonus 4::::It burns.");
}

// The counts 12, 3 and 6 differ so that the result shows which one a kind uses: the stack count,
// the single count or the cells. A single item reports 3 as its count but shows no number in its
// name or tooltip.
TEST_F(Strings, AnItemsNameTooltipAndAttributesByKind) {
    const Color tint{10, 20, 30, 255};
    struct Case {
        uint8_t kind;
        const char* display;
        const char* tooltip;
        uint16_t count;
    } cases[] = {
        {InventoryEntry::kStack, "Potion (12)", "Potion 12", 12},
        {InventoryEntry::kSingle, "Potion", "Potion", 3},
        {InventoryEntry::kContainer, "Potion (6)", "Potion 6", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        InventoryEntry item(1, 0x8001, u"Potion", u"Red.", c.kind, 2, 12, 3, 6, {}, 4, 1, 1, u"Sure?", tint);
        char16_t text[256];
        // The flag asks for the count in brackets; with false the bare name comes back for all
        // three kinds.
        item.GetDisplayName(text, true);
        EXPECT_EQ(Utf8(text), c.display);
        item.GetDisplayName(text, false);
        EXPECT_EQ(Utf8(text), "Potion");
        uint8_t colourType = 0;
        uint32_t valueA = 0;
        item.GetToolTip(text, &colourType, &valueA);
        EXPECT_EQ(Utf8(text), c.tooltip);
        EXPECT_EQ(colourType, 4);
        EXPECT_EQ(valueA, 1u);
        uint8_t kind = 99;
        uint16_t count = 0, icon = 0;
        Color colour;
        // Null outputs are skipped, so a caller can ask for just the values it needs.
        item.GetAttributes(&kind, &count, &icon, nullptr, nullptr, &colour);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(icon, 0x8001);
        EXPECT_EQ(colour, tint);
        EXPECT_EQ(item.GetUseConfirmation(text), 1);
        EXPECT_EQ(Utf8(text), "Sure?");
        // All outputs may be null at once, and the confirmation still returns its result without a
        // buffer to write to.
        item.GetAttributes(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        item.GetToolTip(nullptr, nullptr, nullptr);
        EXPECT_EQ(item.GetUseConfirmation(nullptr), 1);
    }
}

// A new item in a slot closes the window of the item it replaces; a back pack opens its own
// with its contents. An item inside a back pack opens nothing.
TEST(InventoryItem, ABackPackOpensItsWindowWithItsContents) {
    // Has to exist before the items, because their constructors make the calls it logs.
    RecordingBackPacks windows;
    std::vector<ContainedItem> contents(2);
    contents[0].cell = 1;
    contents[0].name = u"Apple";
    contents[0].helpKey = u"apple";
    contents[0].stackCount = 3;
    contents[1].cell = 2;
    contents[1].name = u"Ring";
    contents[1].helpKey = u"ring";
    contents[1].kind = InventoryEntry::kSingle;
    contents[1].singleCount = 1;
    { InventoryEntry pack(5, 0x8002, u"Pack", u"", InventoryEntry::kContainer, 5, 1, 0, 6, contents, 0, 1, 0, u"", {}); }
    { InventoryEntry potion(6, 0x8001, u"Potion", u"", InventoryEntry::kStack, 5, 4, 0, 0, contents, 0, 1, 0, u"", {}); }
    { InventoryEntry inside(0x8001, u"Apple", u"", InventoryEntry::kStack, 5, 3, 0, 0, 1, {}, 0, u""); }
    // The items are destroyed at the end of their blocks and add no call, so closing a window on
    // removal is not the destructor's work. The potion was given the same contents but is no
    // container and opens nothing. Counts left unset read 1 for the stack and 0 for the single.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"close 5", "open 5 6 [1 Apple apple 0 3 0] [2 Ring ring 1 1 1]",
                                                       "close 6"}));
}

// The 80 action slots are two pages of 40. Creating a list also makes it the instance of its
// class.
TEST(PlayerLists, SlotCountsAndRecordClasses) {
    Ability abilities;
    ActionInventory actions;
    Inventory items;
    EXPECT_EQ(abilities.GetSlotCount(), 26);
    EXPECT_EQ(actions.GetSlotCount(), 80);
    EXPECT_EQ(items.GetSlotCount(), 90);
    EXPECT_EQ(Ability::Instance(), &abilities);
    EXPECT_EQ(ActionInventory::Instance(), &actions);
    EXPECT_EQ(Inventory::Instance(), &items);
    abilities.Set(1, new AbilityEntry(u"Swim", 3, 4));
    EXPECT_EQ(static_cast<AbilityEntry*>(abilities.Find(1))->GetSecond(), 4);
    // A record of another class is no item and no action.
    items.Set(2, new AbilityEntry(u"Swim", 3, 4));
    // The slot is occupied, so null comes from the check of the record's class and not from an
    // empty slot. The same holds for slot 41 below, which is page 1, index 1.
    EXPECT_EQ(items.FindItem(2), nullptr);
    actions.Set(41, new AbilityEntry(u"Swim", 3, 4));
    EXPECT_EQ(actions.FindAction(1, 1), nullptr);
}

// Every container holds its own numbers and refuses the rest of a byte's range, naming the
// container and the slot; a refused entry is deleted, not kept.
TEST(PlayerLists, EachContainerHoldsOnlyTheSlotsItNumbers) {
    // These lists refuse slots outside their numbers, where a plain SlotBased stores any byte as
    // its slot, whatever its count says.
    Ability abilities;
    ActionInventory actions;
    Inventory items;
    Equipment worn;
    // Equipment takes the fields of a record where the lists take an object, so three functions
    // hide the difference and one loop can test all four.
    struct Container {
        const char* name;
        std::function<void(uint8_t)> set;
        std::function<bool(uint8_t)> found;
        std::function<void(uint8_t)> remove;
        int first, last;
    };
    // The lambdas keep references, so the containers must outlive the table; they are declared
    // above it.
    const auto list = [](SlotBased& slots, const char* name, int first, int last) {
        return Container{name, [&slots](uint8_t s) { slots.Set(s, new AbilityEntry(u"x", 1, 2)); },
                         [&slots](uint8_t s) { return slots.Find(s) != nullptr; },
                         [&slots](uint8_t s) { slots.Remove(s); }, first, last};
    };
    const Container containers[] = {
        list(abilities, "abilities", 1, 26),
        list(actions, "actions", 1, 80),
        list(items, "inventory", 1, 90),
        {"equipment", [&](uint8_t s) { worn.Set(s, 1, u"x", u"", 0, 0, {}); },
         [&](uint8_t s) { return worn.Find(s) != nullptr; }, [&](uint8_t s) { worn.Remove(s); }, 0, 16},
    };
    for (const Container& c : containers) {
        for (int slot : {0, c.first, c.first - 1, c.last, c.last + 1, 255}) {
            // Equipment starts at 0, so first - 1 is -1, which the cast to a byte would turn into
            // 255.
            if (slot < 0) continue;
            const bool valid = slot >= c.first && slot <= c.last;
            // Captures just the one call, so that a message from removing or finding cannot be
            // mistaken for one from setting.
            testing::internal::CaptureStderr();
            c.set(static_cast<uint8_t>(slot));
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(c.found(static_cast<uint8_t>(slot)), valid) << c.name << " " << slot;
            if (valid) {
                EXPECT_EQ(said, "") << c.name << " " << slot;
                // Leaves the slot empty again, so a number that occurs twice in the list starts
                // from the same state.
                c.remove(static_cast<uint8_t>(slot));
                EXPECT_FALSE(c.found(static_cast<uint8_t>(slot))) << c.name << " " << slot;
            } else {
                EXPECT_EQ(said, std::string(c.name) + ": slot " + std::to_string(slot) + " is outside " +
                                    std::to_string(c.first) + ".." + std::to_string(c.last) + "; ignored\n");
            }
        }
    }
}

// ---- Using an action --------------------------------------------------------------------

class ActionUse : public MapScreen {
protected:
    ActionUse() {
        // Stands in for the connection: outgoing packets become lines of name and description,
        // such as "CUseActionPacket 0 1". A packet without a description leaves no trailing space.
        MapPane::SetPacketSender([this](CPacket* packet) {
            sentLines_.push_back(std::string(packet->GetName()) + (packet->Describe().empty() ? "" : " ") +
                                 packet->Describe());
        });
        // Slot 1: instant and spoken; slot 2: a 1500 ms cast at an object; slot 41: instant and
        // quiet.
        actions_.Set(1, new ActionEntry(3, 0, 5, 0, 0, u"Heal", u"Mend!", u"", 100, 3, 10, 5, 0, u"", 0));
        actions_.Set(2, new ActionEntry(4, 0, 2, 0, 1, u"Fire", u"Burn!", u"", 100, 2, 25, -8, 1500, u"", 0));
        actions_.Set(41, new ActionEntry(5, 0, 5, 1, 0, u"Hush", u"Quiet!", u"", 100, 0, 0, 0, 0, u"", 0));
    }
    ~ActionUse() override {
        // Deletes a character that a test made with new and did not give to the map. This runs
        // before the members and the MapScreen base are destroyed.
        if (UserObject* user = UserObject::Instance()) delete user;
    }

    // UseAction takes over the packet, also when it refuses the use, so tests do not delete it.
    // The default kind 5 fits slots 1 and 41; the cast in slot 2 needs kind 2 and the id of an
    // object.
    static CUseActionPacket* Use(uint8_t page, uint8_t index, uint8_t kind = 5, uint32_t target = 0) {
        auto* packet = new CUseActionPacket();
        packet->page = page;
        packet->index = index;
        packet->argument.kind = kind;
        packet->argument.objectId = target;
        return packet;
    }
    // Returns the lines and empties the log in one step, so an expectation covers just what was
    // sent since the previous call.
    std::vector<std::string> Sent() { return std::exchange(sentLines_, {}); }

    ActionInventory actions_;
    std::vector<std::string> sentLines_;
};

TEST_F(ActionUse, AnInstantActionIsSpokenAndSentAndTheMapWaits) {
    actions_.UseAction(Use(0, 1));
    // The words go out before the use itself.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"CSayPacket 2 \"Mend!\"", "CUseActionPacket 0 1"}));
    EXPECT_EQ(map_->GetActionState(), 1);
    // Waiting for the answer: the next use is refused.
    actions_.UseAction(Use(0, 1));
    EXPECT_TRUE(Sent().empty());

    // Plays the part of the server's answer, which would make the map idle again.
    map_->SetActionState(0);
    // Page 1, index 1 is slot 41, the quiet action.
    actions_.UseAction(Use(1, 1));
    EXPECT_EQ(Sent(), std::vector<std::string>{"CUseActionPacket 1 1"}) << "a quiet action says nothing";
}

TEST_F(ActionUse, ACastStartsAtOnceAndTheUseFollowsAfterItsTime) {
    actions_.UseAction(Use(0, 2, 2, 77));
    // At the start neither the words nor the use are sent, just the length of the cast.
    EXPECT_EQ(Sent(), std::vector<std::string>{"CStartCastSpellPacket 1500"});
    EXPECT_EQ(map_->GetActionState(), 1);
    EXPECT_TRUE(actions_.HasPendingUse());
    // Pending: a second use is refused (and freed).
    map_->SetActionState(0);
    actions_.UseAction(Use(0, 1));
    EXPECT_TRUE(Sent().empty());

    // Stops one millisecond short, so that the next step lands exactly on the 1500.
    Advance(1499);
    EXPECT_TRUE(Sent().empty());
    Advance(1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"CSayPacket 2 \"Burn!\"", "CUseActionPacket 0 2 77"}));
    EXPECT_FALSE(actions_.HasPendingUse());
    // Shows that the use is sent once and does not repeat.
    Advance(5000);
    EXPECT_TRUE(Sent().empty());
}

// The player's character ending its action drops the cast: nothing more goes out.
TEST_F(ActionUse, EndingTheCharactersActionDropsThePendingUse) {
    // Registers itself as UserObject::Instance(), through which the fixture's destructor finds and
    // deletes it.
    auto* user = new UserObject(HumanLook{}, 2, 101);
    actions_.UseAction(Use(0, 2, 2, 77));
    ASSERT_EQ(Sent().size(), 1u);
    Advance(700);
    // 700 of the 1500 ms have passed, so the cast is still waiting when it is dropped.
    user->EndAction();
    EXPECT_FALSE(actions_.HasPendingUse());
    // Goes far beyond the moment when the use would have been sent.
    Advance(5000);
    EXPECT_TRUE(Sent().empty());
    // The next cast starts afresh once the map screen is idle again.
    map_->SetActionState(0);
    actions_.UseAction(Use(0, 2, 2, 77));
    EXPECT_EQ(Sent(), std::vector<std::string>{"CStartCastSpellPacket 1500"});
}

TEST_F(ActionUse, RefusedUsesSendNothing) {
    struct Case {
        // Page 0 with index 41 computes to slot 41, which holds an action. Its refusal therefore
        // has to come from the check of the index and not from an empty slot.
        const char* what;
        uint8_t page, index;
    } cases[] = {{"an empty slot", 0, 3}, {"page 2", 2, 1}, {"index 0", 0, 0}, {"index 41", 0, 41}};
    for (const Case& c : cases) {
        actions_.UseAction(Use(c.page, c.index));
        EXPECT_TRUE(Sent().empty()) << c.what;
        EXPECT_EQ(map_->GetActionState(), 0) << c.what;
    }
    // A null packet is accepted and does nothing.
    actions_.UseAction(nullptr);

    HumanLook restricted;
    // Slot 1 worked in the first test of this fixture, so the flag in the character's look is what
    // stops it here.
    restricted.flags = HumanLook::kRestricted;
    new UserObject(restricted, 2, 101);
    actions_.UseAction(Use(0, 1));
    EXPECT_TRUE(Sent().empty()) << "the restricted look";
    EXPECT_EQ(map_->GetActionState(), 0);
    // Removes the restriction, which leaves the absent map as the one reason for the last refusal.
    delete UserObject::Instance();

    // actions_ outlives the map here, so a use has to cope with having no map screen.
    map_.reset();
    actions_.UseAction(Use(0, 1));
    EXPECT_TRUE(Sent().empty()) << "no map screen";
}

// A target whose death is still shown is finished by the use, which goes no further.
TEST_F(ActionUse, AUseOnADyingTargetFinishesItFirst) {
    EnterMap(1, Tile(20, 16));
    auto* target = new StubLiving(1, 77, u"", 21, 16);
    target->PutInLayer(0);
    map_->AddObject(target);
    auto* blow = new SDamageEffectPacket();
    // 77 is the id given to the target above and used in the action below.
    blow->second.Set(77, false);
    blow->flags = SDamageEffectPacket::kDetail;
    // No life left is what makes the map treat the target as dying.
    blow->life = 0;
    map_->OnDamage(*blow);
    // The map was given a reference outside the event path, so deleting the packet falls to the
    // test when it is marked for deletion.
    if (blow->IsAutoDelete()) delete blow;
    // If the target were not dying, the checks below would test an ordinary cast.
    ASSERT_TRUE(map_->IsDying(77));

    actions_.UseAction(Use(0, 2, 2, 77));
    EXPECT_FALSE(map_->IsDying(77));
    EXPECT_EQ(map_->GetObjects()->FindByID(77), nullptr);
    // Not even the packet that starts a cast goes out, and the map stays idle, so the player can
    // act again at once.
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(map_->GetActionState(), 0);
}

// ---- The server's rows ------------------------------------------------------------------

class Possessions : public MapScreen {
protected:
    // Reads the path of cache_, which works because cache_ is declared before meta_. Changing
    // their order would use the folder before it is built.
    Possessions() : meta_(platform::FromUtf8(cache_.Path())) {
        auto* help = new MetaDataElem();
        help->SetName(worldgen::kHelpStringElement);
        help->SetBlob(worldgen::HelpStringBlob());
        meta_.AddElem(help);
        // The list that makes a missing help text read as the language's fallback.
        auto* list = new MetaDataElem();
        list->SetName(u"Metainfo");
        list->SetBlob(worldgen::BuildMetaDataBlob({{worldgen::kHelpStringElement, {worldgen::kHelpStringElement}}}));
        meta_.AddElem(list);
        // The rows reach the equipment through the current instance, so worn_ must be set before
        // anything is delivered.
        Equipment::SetCurrent(&worn_);
        NetLink::Install(&net_);
        // Turned on for the fixture's lifetime and off in the destructor, because the switch is
        // global and would affect later tests.
        UITrace::Enable(true);
    }
    ~Possessions() override {
        UITrace::Enable(false);
        NetLink::Uninstall(&net_);
    }

    // The event takes over the packet and releases it when it goes out of scope, so a test must
    // not touch the packet afterwards. The result tells whether the map handled the message.
    bool Deliver(SPacket* packet) {
        Event event(EventKind::NetworkData);
        event.packet.reset(packet);
        return map_->OnPacketEvent(&event);
    }
    static SAddInventoryPacket* Item(uint8_t slot, uint8_t kind, const char16_t* key, uint8_t helpFlag) {
        auto* packet = new SAddInventoryPacket();
        packet->slot = slot;
        // Ties the icon to the slot, so the trace shows which item came: slot 3 gives 0x8003,
        // which is 32771.
        packet->icon = 0x8000 + slot;
        packet->colour.red = 1;
        packet->colour.green = 2;
        packet->colour.blue = 3;
        packet->colourType = 4;
        packet->a = 1;
        packet->b = 2;
        packet->name = u"Thing";
        // This field carries the question asked before use. The text shown as the item's
        // description is looked up through the key in third.
        packet->description = u"Use it on them?";
        packet->third = key;
        packet->value = helpFlag;
        packet->count.kind = kind;
        packet->count.count = kind == InventoryEntry::kStack ? 12 : 1;
        packet->count.value = 7;
        // Becomes the number of cells of a back pack, whatever number of items it holds.
        packet->packValue = 4;
        return packet;
    }
    static SAddActionPacket* Action(uint8_t page, uint8_t index, const char16_t* key) {
        auto* packet = new SAddActionPacket();
        packet->page = page;
        packet->index = index;
        packet->icon = 9;
        packet->targetKind = 2;
        packet->quiet = 1;
        packet->hostile = 1;
        packet->name = u"Fire";
        packet->spokenText = u"Burn!";
        packet->thirdText = u"third";
        packet->helpKey = key;
        packet->valueC = 6;
        packet->castTime = 1500;
        return packet;
    }
    // Builds the removal packet of any of the three containers. Packets with a page take both
    // numbers, the others take the first as their slot.
    template <typename P>
    static P* Removal(uint8_t a, uint8_t b = 0) {
        auto* packet = new P();
        // Decided at compile time: the branch not taken is not compiled for that packet type,
        // which may lack its fields.
        if constexpr (requires { packet->page; }) {
            packet->page = a;
            packet->index = b;
        } else {
            packet->slot = a;
        }
        return packet;
    }

    // Releases the delivered messages.
    NetServices net_;
    testsupport::TempDir cache_;
    MetaDataMan meta_;
    LanguageMan strings_{1};
    Inventory items_;
    ActionInventory actions_;
    Equipment worn_;
    RecordingBackPacks windows_;
};

// Follows items from the packet to the record, the window calls and the trace. The two logs are
// compared once at the end, so their order covers the whole test.
TEST_F(Possessions, ItemsEnterAndLeaveWithTheirHelpTextsAndWindows) {
    ASSERT_TRUE(Deliver(Item(3, InventoryEntry::kStack, worldgen::kHelpPotion, 1)));
    InventoryEntry* potion = items_.FindItem(3);
    ASSERT_NE(potion, nullptr);
    char16_t description[256], name[256];
    uint8_t colourType = 0;
    uint32_t valueA = 9;
    uint16_t icon = 0;
    potion->GetEstimate(description, name, &colourType, &valueA, &icon);
    EXPECT_EQ(Utf8(description), "A small red potion.\rDrink it to heal a little.") << "tabs become line breaks";
    EXPECT_EQ(Utf8(name), "Thing");
    EXPECT_EQ(colourType, 4);
    EXPECT_EQ(valueA, 1u);
    EXPECT_EQ(icon, 0x8003);
    EXPECT_EQ(potion->GetTint(), (Color{1, 2, 3, 255}));
    EXPECT_EQ(potion->GetStackCount(), 12);
    // Comes from the packet's b, while valueA above comes from its a.
    EXPECT_EQ(potion->GetArgumentKind(), 2);
    char16_t question[256];
    EXPECT_EQ(potion->GetUseConfirmation(question), 1);
    EXPECT_EQ(Utf8(question), "Use it on them?");

    // Not known yet (help flag 0): the second text; an unknown key: the metadata's fallback.
    ASSERT_TRUE(Deliver(Item(4, InventoryEntry::kSingle, worldgen::kHelpPotion, 0)));
    items_.FindItem(4)->GetEstimate(description, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Utf8(description), "An unknown red liquid.");
    ASSERT_TRUE(Deliver(Item(5, InventoryEntry::kSingle, u"no such key", 1)));
    items_.FindItem(5)->GetEstimate(description, nullptr, nullptr, nullptr, nullptr);
    // Compared with the loaded language's own string, so the check does not depend on its wording.
    EXPECT_EQ(description, std::u16string(strings_.GetString(487)));

    // A back pack with two items opens its window; replacing it closes that window first.
    SAddInventoryPacket* pack = Item(6, InventoryEntry::kContainer, worldgen::kHelpBackPack, 1);
    pack->contents.resize(2);
    pack->contents[0].slot = 1;
    pack->contents[0].name = u"Apple";
    // Inside a back pack the description field holds the help key, not a text.
    pack->contents[0].description = worldgen::kHelpApple;
    pack->contents[0].count.kind = InventoryEntry::kStack;
    pack->contents[0].count.count = 3;
    pack->contents[1].slot = 2;
    pack->contents[1].name = u"Ring";
    pack->contents[1].description = worldgen::kHelpRing;
    pack->contents[1].count.kind = InventoryEntry::kSingle;
    pack->contents[1].count.value = 1;
    ASSERT_TRUE(Deliver(pack));
    // packValue gives 4 cells although the pack holds two items.
    EXPECT_EQ(items_.FindItem(6)->GetCells(), 4);
    ASSERT_TRUE(Deliver(Item(6, InventoryEntry::kStack, worldgen::kHelpApple, 1)));

    // Removing a back pack closes its window; removing anything else closes none.
    ASSERT_TRUE(Deliver(Item(7, InventoryEntry::kContainer, worldgen::kHelpBackPack, 1)));
    ASSERT_TRUE(Deliver(Removal<SRemoveInventoryPacket>(7)));
    ASSERT_TRUE(Deliver(Removal<SRemoveInventoryPacket>(3)));
    // Nothing is in slot 60. The message still counts as handled and is traced as empty, but
    // closes no window.
    ASSERT_TRUE(Deliver(Removal<SRemoveInventoryPacket>(60)));
    EXPECT_EQ(items_.FindItem(7), nullptr);
    EXPECT_EQ(items_.FindItem(3), nullptr);
    // A new item closes its slot's window on arrival, even in a free slot, hence the calls for 3,
    // 4 and 5. Slot 6 closes, opens with its contents and closes again when replaced. For slot 7
    // the last call comes from the removal.
    EXPECT_EQ(windows_.calls, (std::vector<std::string>{"close 3", "close 4", "close 5", "close 6",
                                                        "open 6 4 [1 Apple apple 0 3 0] [2 Ring ring 1 1 1]",
                                                        "close 6", "close 7", "open 7 4", "close 7"}));
    // Slot 6 is traced twice with the same number because both items took their icon from the
    // slot: 0x8000 + 6 is 32774.
    EXPECT_EQ(UITrace::Take(),
              (std::vector<std::string>{"slot inventory 3 32771", "slot inventory 4 32772", "slot inventory 5 32773",
                                        "slot inventory 6 32774", "slot inventory 6 32774", "slot inventory 7 32775",
                                        "slot inventory 7 empty", "slot inventory 3 empty", "slot inventory 60 empty"}));
}

// Green and blue are not set and stay 0, and the stored colour gets 255 as its fourth part.
TEST_F(Possessions, EquipmentIsWornAndTakenOff) {
    auto* sword = new SAddEquipmentPacket();
    sword->slot = 3;
    sword->icon = 0x8005;
    sword->colour.red = 200;
    sword->colourType = 2;
    sword->name = u"Sword";
    sword->helpText = worldgen::kHelpSword;
    sword->value = 1;
    // Becomes the record's flag.
    sword->extra = 9;
    ASSERT_TRUE(Deliver(sword));
    const EquipmentRecord* worn = worn_.Find(3);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->icon, 0x8005);
    EXPECT_EQ(worn->value, (Color{200, 0, 0, 255}));
    EXPECT_EQ(worn->colorType, 2);
    EXPECT_EQ(worn->flag, 9);
    EXPECT_EQ(Utf8(worn->name), "Sword");
    EXPECT_EQ(Utf8(worn->description), "A short iron sword.\rSharp on both edges.");
    ASSERT_TRUE(Deliver(Removal<SRemoveEquipmentPacket>(3)));
    EXPECT_EQ(worn_.Find(3), nullptr);
    EXPECT_EQ(UITrace::Take(), (std::vector<std::string>{"slot equipment 3 32773", "slot equipment 3 empty"}));
}

// Icon, target kind, cast time and C come from the packet, while the category, A, B and the
// description come from the help text.
TEST_F(Possessions, ActionsTakeTheirNumbersAndDescriptionFromTheHelpText) {
    ASSERT_TRUE(Deliver(Action(1, 1, worldgen::kHelpFire)));
    const ActionEntry* fire = actions_.FindAction(1, 1);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetIcon(), 9);
    EXPECT_EQ(fire->GetDetailed(), 1) << "the page byte";
    EXPECT_EQ(fire->GetTargetKind(), 2);
    EXPECT_EQ(fire->GetQuiet(), 1);
    EXPECT_EQ(fire->GetHostile(), 1);
    // The packet built by Action names no range; the entry has 100 all the same.
    EXPECT_EQ(fire->GetRange(), 100);
    EXPECT_EQ(fire->GetCategory(), 2);
    EXPECT_EQ(fire->GetValueA(), 25);
    // ActionHelp keeps a number's low eight bits, 248 for -8, so the entry has to read them as
    // signed.
    EXPECT_EQ(fire->GetValueB(), -8);
    EXPECT_EQ(fire->GetCastTime(), 1500);
    EXPECT_EQ(fire->GetValueC(), 6);
    EXPECT_EQ(Utf8(fire->GetDescription()), "Throws fire at a target: it burns.");
    char16_t text[256];
    fire->GetToolTip(text);
    // The tooltip is the spoken text, not the name or the description.
    EXPECT_EQ(Utf8(text), "Burn!");

    // Without a help text the numbers are 0 and the description empty.
    ASSERT_TRUE(Deliver(Action(0, 40, u"no such key")));
    // Page 0, index 40 is slot 40, the last of its page, as the trace below confirms.
    ASSERT_NE(actions_.FindAction(0, 40), nullptr);
    EXPECT_EQ(actions_.FindAction(0, 40)->GetCategory(), 0);

    // Pages and indexes outside 0..1 and 1..40 name no slot, for adding and removing alike.
    for (auto [page, index] : {std::pair{2, 1}, std::pair{0, 0}, std::pair{0, 41}, std::pair{6, 16}}) {
        ASSERT_TRUE(Deliver(Action(static_cast<uint8_t>(page), static_cast<uint8_t>(index), worldgen::kHelpHeal)));
        ASSERT_TRUE(Deliver(
            Removal<SRemoveActionPacket>(static_cast<uint8_t>(page), static_cast<uint8_t>(index))));
    }
    // Page 0, index 41 would compute to slot 41, where page 1, index 1 is kept. If it were let
    // through, the add would replace that action and the removal would delete it.
    EXPECT_EQ(actions_.GetEntries().size(), 2u);
    EXPECT_NE(actions_.FindAction(1, 1), nullptr) << "6 x 40 + 16 wraps to 0 in a byte; 2 x 40 + 1 is 81";
    ASSERT_TRUE(Deliver(Removal<SRemoveActionPacket>(1, 1)));
    EXPECT_EQ(actions_.FindAction(1, 1), nullptr);
    // The refused pairs leave no line here, neither for adding nor for removing.
    EXPECT_EQ(UITrace::Take(),
              (std::vector<std::string>{"slot action 41 9", "slot action 40 9", "slot action 41 empty"}));
}

// A server's slot outside the inventory's 1..90 or the equipment's 0..16 changes nothing: no item
// is made (a back pack would open a window), nothing is traced, and each is named once.
TEST_F(Possessions, ItemsAndEquipmentOutsideTheirSlotsAreNamedAndIgnored) {
    auto* ring = new SAddEquipmentPacket();
    ring->slot = 17;
    ring->name = u"Ring";
    // Starts before the first delivery, so all six messages are collected in the order of the
    // packets.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Deliver(Item(0, InventoryEntry::kContainer, worldgen::kHelpBackPack, 1)));
    ASSERT_TRUE(Deliver(Item(91, InventoryEntry::kStack, worldgen::kHelpPotion, 1)));
    ASSERT_TRUE(Deliver(Removal<SRemoveInventoryPacket>(255)));
    ASSERT_TRUE(Deliver(ring));
    ASSERT_TRUE(Deliver(Removal<SRemoveEquipmentPacket>(255)));
    // 2 * 40 + 0 is 80, a slot that exists, so the page and index are checked before a slot is
    // made of them.
    ASSERT_TRUE(Deliver(Action(2, 0, worldgen::kHelpHeal)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "inventory: slot 0 is outside 1..90; ignored\n"
              "inventory: slot 91 is outside 1..90; ignored\n"
              "inventory: slot 255 is outside 1..90; ignored\n"
              "equipment: slot 17 is outside 0..16; ignored\n"
              "equipment: slot 255 is outside 0..16; ignored\n"
              "actions: page 2 index 0 is outside pages 0..1, indexes 1..40; ignored\n");
    EXPECT_TRUE(items_.GetEntries().empty());
    EXPECT_EQ(worn_.Find(17), nullptr);
    EXPECT_TRUE(actions_.GetEntries().empty());
    // Building an item already closes its slot's window, so the empty log shows that the slot is
    // checked before the entry is built.
    EXPECT_TRUE(windows_.calls.empty());
    EXPECT_TRUE(UITrace::Take().empty());
}

}  // namespace
