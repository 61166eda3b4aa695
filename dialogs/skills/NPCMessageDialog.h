// Conversations with the world's characters are led by the server, one step per message: an
// invisible pane over the whole screen catches each step and opens its dialog (a text with
// answer links, a text with an input line, or one of the item lists), after closing the dialog
// the previous step of that kind left. Each dialog sends one answer and hides. Made when the
// player enters the world, deleted when he leaves.
#pragma once

#include <cstdint>

#include "app/Singleton.h"
#include "ui/dialogs/DialogPane.h"

class SMerchantPacket;

class NPCMessageDialog : public ModelessDialogPane, public Singleton<NPCMessageDialog> {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 2;
    // The skin kinds of the steps' dialogs.
    static constexpr int32_t kLinksKind = 16;
    static constexpr int32_t kInputKind = 19;
    // The answer links' colours: disabled, pressed, under the mouse, at rest.
    static constexpr Color kLinkDisabled{128, 128, 128, 255};
    static constexpr Color kLinkPressed{0, 0, 255, 255};
    static constexpr Color kLinkHover{255, 0, 0, 255};
    static constexpr Color kLinkNormal{88, 174, 214, 255};
    // The skin's controls: the links' dialogs close with 1 and 2, the input's sends with 1 and
    // is put away with 2; both show the step's text in 3; the input line is 4 and the links
    // follow the text from 4 on.
    static constexpr int32_t kFirstLink = 4;
    static constexpr int32_t kInputLine = 4;
    static constexpr int32_t kTextBox = 3;
    static constexpr uint32_t kInputTimer = 'MTpk';

    NPCMessageDialog();
    // Gone for everyone at once, deleted at the next frame (at once without a bin).
    void Retire();

    bool OnPacketEvent(Event* event) override;
    // True for the steps it opens a dialog for (kinds 0 to 5).
    bool OpenMerchantDialog(const SMerchantPacket& packet);
    // The skin kind of a step's dialog; -1 for a kind that has none.
    static int32_t SkinKindOf(uint8_t kind);
};
