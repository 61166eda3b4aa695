// The two steps of a conversation that ask the player to pick one item: the NPC's wares
// (NPCServerItemDialog, answered with the ware's name) and the player's own inventory slots 1
// to 18 (NPCClientItemDialog, answered with the slot, empty or not). Each is made from the
// server's step, shows its text and a list, and sends one answer: a double-click on a row, or
// the confirm button while a row is selected. Answering or closing only hides the dialog; the
// next step of its kind replaces it.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls/ListPane.h"
#include "ui/dialogs/DialogPane.h"

class SMerchantPacket;

namespace npcitems {

// One row of either list.
struct TData {
    // The NPC's list: the ware's icon; the player's: the inventory slot in its low byte.
    uint16_t icon = 0;
    // The NPC's list: the number shown for the selected row.
    uint32_t number = 0;
    // The NPC's list: the ware's name (also the answer) and its description (kept, not shown).
    std::u16string name;
    std::u16string description;
};

using List = ListPane<TData>;

// The list's own notification: an answer went out.
constexpr uint32_t kAnswered = 'ILsa';
constexpr int32_t kRowHeight = 37;
constexpr int32_t kSlotsShown = 18;
constexpr int32_t kMaxName = 255;
// The skin's controls of both kinds; the number shows in the NPC's kind only.
constexpr int32_t kList = 1;
constexpr int32_t kConfirm = 2;
constexpr int32_t kClose = 3;
constexpr int32_t kText = 4;
constexpr int32_t kNumber = 6;

// The list a dialog's control 1 hosts; null when the skin gives it no place.
List* ListOf(const DialogPane* dialog);

}  // namespace npcitems

// What both dialogs share: the list made and filled from the step, its notifications, the
// commands and the hiding.
class NPCItemDialogBase : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    ~NPCItemDialogBase() override;

    int32_t GetKind() const { return kind_; }
    npcitems::List* GetList() const { return list_; }

    void OnNotify(SubjectObserver* subject, Message* message) override;
    void OnCommand(int32_t index, int32_t part) override;

protected:
    NPCItemDialogBase(int32_t kind, uint32_t mode, const SMerchantPacket& packet);
    // The selection changed.
    virtual void OnSelected() {}
    void Hide();

private:
    int32_t kind_;
    npcitems::List* list_ = nullptr;
};

class NPCServerItemDialog final : public NPCItemDialogBase {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 17;

    explicit NPCServerItemDialog(const SMerchantPacket& packet);

protected:
    void OnSelected() override;
};

class NPCClientItemDialog final : public NPCItemDialogBase {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 18;

    explicit NPCClientItemDialog(const SMerchantPacket& packet);
};
