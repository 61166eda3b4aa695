// The map screen's rows for the player's possessions: items into and out of the inventory,
// equipment worn and taken off, actions added and removed. Help texts come from the server's
// metadata under "HelpString", with tabs as line breaks.
#include "app/Geometry.h"
#include "app/MetaDataMan.h"
#include "app/UITrace.h"
#include "graphics/InventoryEntry.h"
#include "graphics/ItemsLink.h"
#include "net/packets/SAddActionPacket.h"
#include "net/packets/SAddEquipmentPacket.h"
#include "net/packets/SAddInventoryPacket.h"
#include "net/packets/SRemoveActionPacket.h"
#include "net/packets/SRemoveEquipmentPacket.h"
#include "net/packets/SRemoveInventoryPacket.h"
#include "world/ActionEntry.h"
#include "world/ActionInventory.h"
#include "world/Equipment.h"
#include "world/Inventory.h"
#include "world/MapPane.h"

namespace {

// A fixed range the add-action message does not carry.
constexpr uint8_t kActionRange = 100;

Color Opaque(const packetparts::Colour& colour) { return Color{colour.red, colour.green, colour.blue, 255}; }

}  // namespace

// The help text of a key: the first text (index 0) or, for an item the player does not know
// yet, the second (index 1). Without metadata, empty.
std::u16string MapPane::HelpText(const std::u16string& key, uint16_t index) {
    char16_t text[MetaDataMan::kTextCapacity] = {};
    if (MetaDataMan* meta = MetaDataMan::Instance()) meta->GetText(u"HelpString", key, index, text);
    text[MetaDataMan::kTextCapacity - 1] = 0;
    TabsToLineBreaks(text);
    return text;
}

// Index 1 when the message's help flag is 0.
uint16_t MapPane::HelpIndex(uint8_t helpFlag) { return helpFlag == 0 ? 1 : 0; }

// The colour type and two flags follow the colour: the second is whether using the item on a
// target asks first (with the message's second text as the question), the third how it is
// aimed. The help flag is kept as the item's state value (0: not known yet).
void MapPane::OnAddInventory(const SAddInventoryPacket& packet) {
    Inventory* inventory = Inventory::Instance();
    // Checked before the item is made: making one opens and closes back-pack windows.
    if (!inventory || !Inventory::kRange.Admits(packet.slot)) return;
    const std::u16string help = HelpText(packet.third, HelpIndex(packet.value));
    std::vector<ContainedItem> contents;
    contents.reserve(packet.contents.size());
    for (const SAddInventoryPacket::Contained& c : packet.contents) {
        ContainedItem item;
        item.cell = c.slot;
        item.icon = c.icon;
        item.tint = Opaque(c.colour);
        item.colourType = c.a;
        item.useKind = c.b;
        item.name = c.name;
        item.helpKey = c.description;
        item.stateValue = c.value;
        item.kind = c.count.kind;
        item.stackCount = c.count.kind == InventoryEntry::kStack ? c.count.count : 1;
        item.singleCount = c.count.kind == InventoryEntry::kSingle ? c.count.value : 0;
        contents.push_back(std::move(item));
    }
    const packetparts::ItemCount& count = packet.count;
    auto* entry = new InventoryEntry(packet.slot, packet.icon, packet.name.c_str(), help.c_str(), count.kind, packet.b,
                                     count.kind == InventoryEntry::kStack ? count.count : 1,
                                     count.kind == InventoryEntry::kSingle ? count.value : 0,
                                     count.kind == InventoryEntry::kContainer ? packet.packValue : 0, contents,
                                     packet.colourType, packet.value, packet.a, packet.description.c_str(),
                                     Opaque(packet.colour));
    inventory->Set(packet.slot, entry);
    UITrace::Slot("inventory", packet.slot, packet.icon);
}

void MapPane::OnRemoveInventory(const SRemoveInventoryPacket& packet) {
    Inventory* inventory = Inventory::Instance();
    if (!inventory || !Inventory::kRange.Admits(packet.slot)) return;
    if (const InventoryEntry* item = inventory->FindItem(packet.slot); item && item->GetKind() == InventoryEntry::kContainer)
        ItemsLink::Get().CloseBackPackDialog(packet.slot);
    inventory->Remove(packet.slot);
    UITrace::Slot("inventory", packet.slot, -1);
}

void MapPane::OnAddEquipment(const SAddEquipmentPacket& packet) {
    Equipment* worn = Equipment::GetCurrent();
    if (!worn) return;
    const std::u16string help = HelpText(packet.helpText, HelpIndex(packet.value));
    worn->Set(packet.slot, packet.icon, packet.name.c_str(), help.c_str(), packet.extra, packet.colourType,
              Opaque(packet.colour));
    // The equipment refuses a slot it does not number, and names it.
    if (Equipment::IsValidSlot(packet.slot)) UITrace::Slot("equipment", packet.slot, packet.icon);
}

void MapPane::OnRemoveEquipment(const SRemoveEquipmentPacket& packet) {
    Equipment* worn = Equipment::GetCurrent();
    if (!worn) return;
    worn->Remove(packet.slot);
    if (Equipment::IsValidSlot(packet.slot)) UITrace::Slot("equipment", packet.slot, -1);
}

// The help text's numbers are the action's category, value A and value B; its tail is the
// description.
void MapPane::OnAddAction(const SAddActionPacket& packet) {
    ActionInventory* actions = ActionInventory::Instance();
    if (!actions || !ActionInventory::AdmitsSlot(packet.page, packet.index)) return;
    const ActionHelp help = ActionHelp::Read(HelpText(packet.helpKey, 0));
    auto* entry = new ActionEntry(packet.icon, packet.page, packet.targetKind, packet.quiet, packet.hostile,
                                  packet.name.c_str(), packet.spokenText.c_str(), packet.thirdText.c_str(), kActionRange,
                                  help.numbers[2], help.numbers[0], static_cast<int8_t>(help.numbers[1]),
                                  packet.castTime, help.extra.c_str(), packet.valueC);
    const int32_t slot = ActionInventory::MakeSlot(packet.page, packet.index);
    actions->Set(static_cast<uint8_t>(slot), entry);
    UITrace::Slot("action", slot, packet.icon);
}

void MapPane::OnRemoveAction(const SRemoveActionPacket& packet) {
    ActionInventory* actions = ActionInventory::Instance();
    if (!actions || !ActionInventory::AdmitsSlot(packet.page, packet.index)) return;
    const int32_t slot = ActionInventory::MakeSlot(packet.page, packet.index);
    actions->Remove(static_cast<uint8_t>(slot));
    UITrace::Slot("action", slot, -1);
}
