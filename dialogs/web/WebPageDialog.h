// The web page dialogs: the board, the help and the world map. Each is a modal dialog in layer 2
// whose one control, the page view, fills it. It closes when the view asks (the page was handed
// over, closed itself or failed) or at the key of "CloseAllDialog", and is deleted at the next
// frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/dialogs/DialogPane.h"

class BrowserControlPane;
class CPacket;

class WebPageDialog : public ModalDialogPane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;

    ~WebPageDialog() override;

    void OnNotify(SubjectObserver* subject, Message* message) override;
    bool OnKeyEvent(Event* event) override;

    BrowserControlPane* Browser() const { return browser_; }

protected:
    // Registers the dialog at place (screen coordinates) with the view over all of it; the trace
    // names the dialog ("web board", "web help", "web map N").
    WebPageDialog(const Rect& place, const char* traceName);

private:
    void DetachAndClose();

    BrowserControlPane* browser_ = nullptr;
};

// The game's bulletin board: asks the server for its page and opens the answer's page under the
// answer's base, so that the board leads to no other plain-http site. A refused or unanswered
// board stays black until the player closes it.
class BoardDialog : public WebPageDialog {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kWidth = 759;
    static constexpr int32_t kHeight = 459;

    // Registers itself and sends the request.
    BoardDialog();

    // The answer with result 0 opens its page; any other answer is not the board's.
    bool OnPacketEvent(Event* event) override;

    // Tests see the request instead of the socket (the sender owns the packet); null restores
    // the socket.
    using PacketSender = std::function<void(CPacket*)>;
    static void SetPacketSender(PacketSender sender);
};

// The local help pages, "Help/index.html" in the program folder. The dialog opens whether or
// not the page exists; a missing page says so and closes.
class HelpDialog : public WebPageDialog {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kWidth = 759;
    static constexpr int32_t kHeight = 459;
    static constexpr const char16_t* kPage = u"Help\\index.html";

    // Registers itself and opens the page.
    HelpDialog();
};

// A local page about the current map, "world/NNNNN.html" in the program folder, centred on the
// screen. Only a map with a page has one: Open makes no dialog otherwise.
class WorldMapDialog : public WebPageDialog {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kWidth = 584;
    static constexpr int32_t kHeight = 421;

    // The dialog of the map's page (registered, the page opened), or null when the map has none.
    static WorldMapDialog* Open(int32_t mapNumber);
    // "world\NNNNN.html".
    static std::u16string PageName(int32_t mapNumber);

private:
    WorldMapDialog(int32_t mapNumber, const std::u16string& page);
};
