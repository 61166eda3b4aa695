// The item dialogs over the test world's skin and the map screen: the player's status, inventory
// and equipment, the back packs' keeper, the side dialogs' holder, and every packet the dialogs
// send kept as its name and fields.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Event.h"
#include "app/LanguageMan.h"
#include "app/UITrace.h"
#include "dialogs/SkinAnswers.h"
#include "dialogs/items/BackPackManager.h"
#include "dialogs/screen/ScreenDialogs.h"
#include "graphics/InventoryEntry.h"
#include "net/NetServices.h"
#include "tests/support/SkinHolders.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldFolder.h"
#include "tests/world/MapScreenFixture.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/GameHolders.h"
#include "ui/dialogs/Holder.h"
#include "ui/dialogs/SkinMan.h"
#include "world/Equipment.h"
#include "world/Inventory.h"
#include "world/Status.h"

class ItemsScreen : public MapScreen {
protected:
    using Lines = std::vector<std::string>;

    ItemsScreen() : skins_(SkinPath(), u"") {
        SkinLink::Install(&skinAnswers_);
        // Packets delivered are let go of through the network services.
        NetLink::Install(&net_);
        ScreenLink::Install(&screen_);
        UITrace::Enable(true);
        MapPane::SetPacketSender([this](CPacket* packet) {
            const std::string fields = packet->Describe();
            sentLines_.push_back(std::string(packet->GetName()) + (fields.empty() ? "" : " ") + fields);
        });
        new Status(u"Bob");
        new Inventory();
        Equipment::SetCurrent(&equipment_);
        new BackPackManager();
        // The side dialogs' holder, in its place in the game.
        testsupport::MakeHolder(skins_, kSideHolder, testsupport::HolderPlace::kGame);
        UITrace::Take();
    }
    ~ItemsScreen() override {
        delete BackPackManager::Instance();
        skins_.CloseAllDialogs();
        skins_.CloseAllHolders();
        bin_.Flush();
        bin_.Flush();
        Equipment::SetCurrent(nullptr);
        delete Inventory::Instance();
        delete Status::Instance();
        map_->DisposeUser();
        UITrace::Enable(false);
        ScreenLink::Uninstall(&screen_);
        SkinLink::Uninstall(&skinAnswers_);
        NetLink::Uninstall(&net_);
    }

    static constexpr int32_t kSideHolder = 3;

    std::u16string SkinPath() {
        testsupport::WriteDefaultSkin(dir_.Join("Default.skn"));
        return dir_.WJoin("Default.skn");
    }
    // The packet offered to the pane alone; whether it took it.
    bool Tell(Pane* pane, SPacket* packet) {
        Event event(EventKind::NetworkData);
        event.packet.reset(packet);
        const bool handled = pane->OnPacketEvent(&event);
        event.ReleaseOwned();
        return handled;
    }
    bool Mouse(uint8_t kind, Point at) {
        Event event(kind);
        event.x = at.x;
        event.y = at.y;
        return panes_.Route(&event);
    }
    bool Key(uint8_t key) {
        Event event(EventKind::KeyDown);
        event.key = key;
        return panes_.Route(&event);
    }
    // A point of the pane on the screen, (dx, dy) from its top-left corner.
    Point On(const Pane* pane, int32_t dx, int32_t dy) {
        Point origin;
        panes_.GetAbsolutePosition(&origin, pane);
        return Point{origin.y + dy, origin.x + dx};
    }
    Lines TakeSent() {
        Lines out;
        out.swap(sentLines_);
        return out;
    }
    Lines Traced(const std::string& prefix) {
        Lines out;
        for (const std::string& line : UITrace::Take())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    // An item of the inventory slot (no back pack window).
    void PutItem(uint8_t slot, uint16_t icon, const char16_t* name, uint8_t kind, uint16_t count,
                 uint8_t useKind = 5) {
        Inventory::Instance()->Set(slot, new InventoryEntry(slot, icon, name, u"1:x:y", kind, useKind, count, 0, 0, {},
                                                            1, 1, 0, u"", Color{255, 0, 255, 255}));
    }

    testsupport::TempDir dir_;
    SkinMan skins_;
    NetServices net_;
    LanguageMan strings_{1};
    ScreenDialogs screen_;
    SkinAnswers skinAnswers_;
    Equipment equipment_;
    Lines sentLines_;
};
