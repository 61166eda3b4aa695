/*
 * Shows one of several cached member lists and fills the caches from the server's answers. SetKind
 * picks the list and shows what its cache holds, without asking the server; Request asks for the
 * picked kind, so SetKind has to come first.
 */
#include "dialogs/community/GuildListDialog.h"

#include "app/Event.h"
#include "dialogs/community/MemberRequests.h"
#include "net/packets/SMemberListPacket.h"
#include "ui/core/PaneMan.h"
#include "ui/dialogs/SkinMan.h"

DEFINE_CLASS_RECORD(GuildListDialog, ModelessDialogPane)

GuildListDialog::GuildListDialog() {
    if (SkinMan* skins = SkinMan::Instance()) skins->BuildDialog(kKind, this, nullptr, nullptr);
    list_ = UserListPane::HostIn(this, kListHost, true);
}

void GuildListDialog::Request() {
    // Before the first SetKind the kind is kNoKind, which MayRequest refuses, so nothing is sent.
    if (!MayRequest(kind_)) return;
    memberrequests::SendGuild(kind_);
    mayRequest_[kind_] = 0;
    // The kind travels as the timer's first value, so that OnTimer frees that kind even if another
    // one is shown by then.
    if (PaneMan* panes = PaneMan::Instance()) panes->SetTimer(this, kRequestTimer, kRequestGuardMs, kind_, 0);
}

void GuildListDialog::SetKind(uint8_t kind) {
    // Choosing the shown kind again does nothing, and kNoKind cannot be set back.
    if (kind == kind_ || kind >= kKinds) return;
    kind_ = kind;
    UserListPane::SetTitle(this, kTitle, kTitleString + kind);
    Refill();
}

void GuildListDialog::Refill() {
    if (!list_ || kind_ >= kKinds) return;
    list_->FillOnlineFirst(cache_[kind_]);
    list_->TraceRows(kKind);
}

void GuildListDialog::OnCommand(int32_t index, int32_t part) {
    if (index == kWhisperButton) {
        if (list_) list_->WhisperToSelected();
        return;
    }
    ModelessDialogPane::OnCommand(index, part);
}

void GuildListDialog::OnTimer(uint32_t id, uint32_t a, uint32_t b) {
    if (id == kRequestTimer) {
        if (a < kKinds) mayRequest_[a] = 1;
        return;
    }
    ModelessDialogPane::OnTimer(id, a, b);
}

bool GuildListDialog::OnPacketEvent(Event* event) {
    const auto* packet = dynamic_cast<const SMemberListPacket*>(event->packet.get());
    if (!packet || packet->subType != memberrequests::kGuildList) return ModelessDialogPane::OnPacketEvent(event);
    // A kind past the four has no list to keep.
    if (packet->value >= kKinds) return true;
    std::vector<UserData>& cache = cache_[packet->value];
    cache.clear();
    for (const SMemberListPacket::Member& m : packet->members) cache.push_back(UserData::Make(m.name, m.state));
    // An answer for a kind not on show only replaces its cache; SetKind shows it later.
    if (packet->value == kind_) Refill();
    return true;
}
