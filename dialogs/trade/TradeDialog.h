// The personal shop: the player sets out up to four stacks of the inventory with a price each
// and opens the shop (mode 1, then 2 once the server shows the player as a shop), or visits the
// shop of another character and buys from it (mode 3). Built from the skin when the world is
// entered and hidden; the mode comes from the key bindings and the map screen. The column of
// cells (control 6) takes the server's shop messages before the dialog; the server closes the
// shop (sub-type 3) after the player asked it to in modes 2 and 3. Modeless, dragged by its own
// surface and kept on the 800 x 600 screen.
#pragma once

#include <cstdint>
#include <string>

#include "app/Color.h"
#include "app/Geometry.h"
#include "ui/dialogs/DialogPane.h"

class TextEditPane;

class TradeDialog : public ModelessDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kKind = 34;
    enum Control : int32_t { kBackground = 0, kConfirm = 1, kClose = 2, kName = 3, kDescription = 4, kPrice = 5, kList = 6 };
    enum Mode : uint8_t { kClosed = 0, kSettingUp = 1, kOwnShop = 2, kVisiting = 3 };
    static constexpr int32_t kCells = 4;
    static constexpr int32_t kInventoryKind = 4;

    // One cell of the shop.
    struct Goods {
        bool valid = false;
        uint16_t icon = 0;
        Color colour;
        uint8_t colourType = 0;
        uint16_t count = 0;
        bool known = false;
        std::u16string name;
        std::u16string help;
        // The help text as the description box shows it.
        std::u16string display;
        uint32_t price = 0;
        uint8_t slot = 0;
    };

    TradeDialog();
    ~TradeDialog() override;

    void SetMode(uint8_t mode);
    uint8_t GetMode() const { return mode_; }
    // The close button: the own shop set up or closed here; an open shop or a visit asks the
    // server, which ends it. (Pane::Close, the pane's own end, stays reachable through Pane.)
    void Close();
    // A confirmed purchase of `count` pieces of a cell of the visited shop.
    void SendBuy(uint8_t cell, uint16_t count);
    // The control that takes the keys (-1: none).
    void SetFocusedControl(int32_t index);
    int32_t GetFocusedControl() const { return focused_; }
    // A cell 1 to 4 that holds goods, else null.
    const Goods* GetGoods(int32_t cell) const;
    int32_t GetSelectedCell() const;
    TextEditPane* GetDescriptionPane() const { return description_; }

    void OnCommand(int32_t index, int32_t part) override;
    void OnValueChanged(int32_t index, int32_t oldValue, int32_t newValue, bool isFinal) override;
    void OnNotify(SubjectObserver* subject, Message* message) override;
    bool OnKeyEvent(Event* event) override;
    bool OnImeEvent(Event* event) override;
    bool OnMouseEvent(Event* event) override;
    bool OnPacketEvent(Event* event) override;

    // The help text prepared for the description box: the first two characters dropped, each
    // run of ':' one line break.
    static std::u16string DisplayText(const std::u16string& help);

private:
    // The focused control when it is a text edit the keys may reach now (mode 1, shown).
    ControlPane* EditingControl() const;
    void Confirm();

    uint8_t mode_ = kClosed;
    Point anchor_;
    int32_t focused_ = -1;
    TextEditPane* description_ = nullptr;
    bool filtering_ = false;
};
