// The world's keys: an invisible pane at the bottom of the map layer that is offered every key
// the panes above it left, finds the action the character's profile binds to it and carries it
// out on the map screen, the player's character, the skinned dialogs and the in-game dialogs.
// A requester (the chat line while it is open) may suspend the bindings, as long as it lives; Esc
// still asks whether to leave while the character is held.
#pragma once

#include <cstdint>
#include <vector>

#include "app/Singleton.h"
#include "ui/core/Pane.h"
#include "ui/core/PaneRef.h"

class KeyBindingPane : public Singleton<KeyBindingPane>, public Pane {
public:
    DECLARE_CLASS_RECORD()

    static constexpr int32_t kLayer = 1;
    // Language strings: the quit question; no personal shop near a marked tile.
    static constexpr int kQuitString = 81;
    static constexpr int kMarkedTileString = 491;

    // Registers as the lowest pane of the map layer, with an empty rectangle.
    KeyBindingPane();
    ~KeyBindingPane() override;

    // resume false adds the requester to the suspenders; true removes it, and the bindings act
    // again once no requester is left. A requester that is deleted without resuming stops
    // suspending: a dialog that goes while its line is open must not leave every key dead.
    void SetSuspended(bool resume, const Pane* requester);
    bool IsActive() const;

    // Key-downs only; true when the key was taken.
    bool OnKeyEvent(Event* event) override;
    // The quit question's answer: a non-zero answer leaves the game and tells the server.
    void OnQuitAnswer(uint32_t answer);
    // Gone for everyone at once; deleted through the bin when there is one (the leaving of the
    // game may run inside this pane's own answer).
    void Retire();

private:
    void Act(int32_t action);
    void AttackInFront();
    void OpenPersonalShop();
    void SetChatMode(int32_t action);
    void CloseDialogs(bool orQuit);
    void ShowQuitPrompt();

    std::vector<PaneRef<const Pane>> suspenders_;
};
