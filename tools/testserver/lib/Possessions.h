// What a player's character carries in the test world: its items (a stack, single items, a back
// pack with contents), what it wears and its actions, as the server keeps them, and the messages
// that put each into the client's lists. Help keys name texts of the "HelpString" metadata
// element the server serves.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/lib/Messages.h"

namespace worldgen {
struct WorldItem;
}

namespace testserver {

struct ServerItem {
    // The count kinds: a stack, one item, a back pack.
    static constexpr uint8_t kStack = 0, kSingle = 1, kBackPack = 2;

    uint16_t icon = 0;
    std::array<uint8_t, 3> colour{255, 255, 255};
    uint8_t colourType = 0;
    // Using it on a target asks first, with the question.
    uint8_t confirm = 0;
    std::u16string question;
    // How it is aimed (the use argument's kind).
    uint8_t argumentKind = 5;
    std::u16string name;
    std::u16string helpKey;
    // 0: the player does not know the item yet (its help text is the second of its key).
    uint8_t known = 1;
    uint8_t kind = kSingle;
    uint16_t count = 1;
    // A back pack's cells and what lies in them (no back packs inside).
    uint8_t cells = 0;
    std::vector<ServerItem> contents;
    // The cell an item inside a back pack lies in, from 1.
    uint8_t cell = 0;
    // The equipment slot it is worn in, kNotWorn for an item nobody wears.
    static constexpr uint8_t kNotWorn = 255;
    uint8_t wearSlot = kNotWorn;
};

struct ServerWorn {
    uint8_t slot = 0;
    uint16_t icon = 0;
    std::array<uint8_t, 3> colour{255, 255, 255};
    uint8_t colourType = 0;
    std::u16string name;
    std::u16string helpKey;
    uint8_t known = 1;
    uint8_t last = 0;
};

struct ServerAction {
    uint8_t page = 0;
    uint8_t index = 1;
    uint16_t icon = 0;
    // 2 a target object, 5 none, 9 a target tile; the use argument of the same kind follows the
    // action's two numbers in its use.
    uint8_t targetKind = 5;
    uint8_t quiet = 0;
    uint8_t hostile = 0;
    std::u16string name;
    std::u16string spoken;
    std::u16string third;
    std::u16string helpKey;
    uint8_t valueC = 0;
    uint16_t castTime = 0;
};

struct Possessions {
    // The inventory's slots run from 1 to this.
    static constexpr uint8_t kLastSlot = 90;
    static bool IsSlot(uint32_t slot) { return slot >= 1 && slot <= kLastSlot; }

    std::map<uint8_t, ServerItem> inventory;
    std::vector<ServerWorn> worn;
    std::vector<ServerAction> actions;

    // What every character starts with: a stack of potions, a ring, a back pack with an apple
    // stack and a ring inside, a second potion stack, a shield to wear, a naming scroll (a text
    // argument), a map (two numbers) and a whetstone aimed at an item (asking first); a sword
    // and a cap worn; an action at once without a target, one at a target object after a cast
    // time, one at a tile.
    static Possessions Starting();
    // The first free inventory slot.
    std::optional<uint8_t> FreeSlot() const;
    static constexpr uint8_t kActionsPerPage = 40;
    const ServerAction* FindAction(uint8_t page, uint8_t index) const;
    ServerAction* FindAction(uint8_t page, uint8_t index);
    // The messages that fill the client's lists: the items, the worn things, the actions.
    std::vector<ServerMessage> Messages() const;
};

// A ground item of the world taken into the inventory: its picture as the icon, its help key
// after its picture.
ServerItem TakenItem(const worldgen::WorldItem& item);

// An item's icon: its picture among the item pictures.
constexpr uint16_t ItemIcon(uint16_t picture) { return static_cast<uint16_t>(0x8000 + picture); }
// Whether two items are alike: a stack of one merges into a stack of the other.
bool SameItem(const ServerItem& a, const ServerItem& b);
// An item put on and taken off again.
ServerWorn WornOf(const ServerItem& item);
ServerItem ItemOf(const ServerWorn& worn);

ServerMessage AddInventory(uint8_t slot, const ServerItem& item);
ServerMessage AddEquipment(const ServerWorn& worn);
ServerMessage AddAction(const ServerAction& action);
ServerMessage RemoveAction(uint8_t page, uint8_t index);
ServerMessage UseActionEnd();

}  // namespace testserver
