// The exchange between two players: each side puts up to nine inventory items and an amount of
// money on the table, each confirms, and the server carries the exchange out. The server drives
// every step; the player's drops, counts, money, confirmation and cancel go out as requests. Built
// once on the way into the world (skin kind 21) and hidden until the server opens an exchange;
// while open it is modal, but it makes room for the inventory and the chat beside it and hands
// them the mouse over their places, and it has a chat line of its own that speaks by the chat
// dialog's mode.
#pragma once

#include <cstdint>
#include <string>

#include "app/Singleton.h"
#include "ui/dialogs/DialogPane.h"

struct SkinCustomControl;
class TextEditControlPane;

class ExchangeDialog : public ModalDialogPane, public Singleton<ExchangeDialog> {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 21;
    // Controls of the skin dialog.
    enum Control : int32_t {
        kPartnerState = 0,
        kConfirm = 1,
        kCancel = 2,
        kPartnerName = 3,
        kPlayerName = 4,
        kPartnerList = 5,
        kPlayerList = 6,
        kPartnerMoney = 7,
        kPlayerMoney = 8,
        kWaiting = 9,
        kPartnerConfirmed = 10,
        kChatLine = 11,
    };
    static constexpr uint32_t kWaitTimer = 'EDwf';
    static constexpr uint32_t kWaitMs = 100;
    // Strings: the count prompt's question; the tooltips over the partner's and the player's items.
    static constexpr int kCountString = 31;
    static constexpr int kPartnerItemString = 244;
    static constexpr int kPlayerItemString = 245;
    static constexpr int32_t kCells = 9;

    ExchangeDialog();
    ~ExchangeDialog() override;

    // The skin's custom controls: the partner's list at 5, the player's at 6.
    static void CreateItemList(SkinCustomControl* made);
    void EndExchange();

    uint32_t GetPartner() const { return partner_; }
    bool IsOpen() const { return partner_ != 0; }
    bool PlayerConfirmed() const { return playerConfirmed_; }
    bool PartnerConfirmed() const { return partnerConfirmed_; }
    bool ChatLineHasKeys() const { return chatLineHasKeys_; }
    // How many items a side's list took in this exchange.
    int32_t ItemCount(int32_t side) const;

    void OnCommand(int32_t index, int32_t part) override;
    void OnValueChanged(int32_t index, int32_t oldValue, int32_t newValue, bool isFinal) override;
    void OnTimer(uint32_t id, uint32_t a, uint32_t b) override;
    bool OnPacketEvent(Event* event) override;
    bool OnKeyEvent(Event* event) override;
    bool OnMouseEvent(Event* event) override;

private:
    void HandleExchangePacket(Event* event);
    void Open(uint32_t partner, const std::u16string& name);
    void MakeRoom();
    void SideConfirmed(uint8_t side, const std::u16string& message);
    // Which of the money field (false) and the chat line (true) has the keyboard.
    void GiveKeys(bool chatLine);
    void SendChatLine();
    void StopTimers();
    // Hands a mouse event at the screen point to a dialog beside this one, as the front modal.
    void Serve(DialogPane* dialog, Event* event, int32_t y, int32_t x);
    TextEditControlPane* Edit(int32_t index) const;

    uint32_t partner_ = 0;
    bool chatWasExpanded_ = false;
    bool inventoryWasShown_ = false;
    bool skillsWereShown_ = false;
    bool statusWasShown_ = false;
    bool informationWasShown_ = false;
    bool playerConfirmed_ = false;
    bool partnerConfirmed_ = false;
    uint8_t step_ = 0;
    bool chatLineHasKeys_ = false;
    bool serving_ = false;
};
