/*
 * Collects message text in a queue of wrapped records and paints it upwards from the bottom edge.
 * Text arrives by two ways, the chat dialog's add-line notice and network packets, and both end in
 * AddLine, which splits it and pushes out old records. Create and Destroy manage a single
 * instance, which also deletes itself when the chat dialog is removed or the map quits.
 */
#include "dialogs/chat/MessageScrollPane.h"

#include <algorithm>
#include <vector>

#include "app/Event.h"
#include "app/Message.h"
#include "app/UITrace.h"
#include "dialogs/chat/ChatInputDialog.h"
#include "graphics/FontImageLib.h"
#include "net/packets/SMessagePacket.h"
#include "net/packets/SSayPacket.h"
#include "world/MapPane.h"
#include "world/SayObject.h"

DEFINE_CLASS_RECORD(MessageScrollPane, Pane)

namespace {

int32_t OverlayLineHeight() {
    FontImageLib* fonts = FontImageLib::Instance();
    // Without fonts the height is 0, and the constructor's line gap still keeps the step above
    // zero for its divisions.
    return fonts ? std::max(0, fonts->GetLineHeight()) : 0;
}

}  // namespace

void MessageScrollPane::Create() {
    if (!instance_) instance_ = new MessageScrollPane();
}

void MessageScrollPane::Destroy() {
    delete instance_;
    instance_ = nullptr;
}

MessageScrollPane::MessageScrollPane() {
    Rect place = kPlace;
    Register(&place, nullptr, nullptr, kLayer);
    SetInputFlags(InputClass::All, InputClass::Network);
    step_ = OverlayLineHeight() + kLineGap;
    capacity_ = kHeight / step_;
    // With a line height of 12 the step is 14, the capacity 120 / 14 = 8, and keep_ is the larger
    // of 8 and 530 / 14 + 1 = 38.
    keep_ = static_cast<size_t>(std::max(capacity_, kPlace.bottom / step_ + 1));
    if (MapPane* map = MapPane::Instance()) map->Attach(this, MapPane::kQuitNotice);
    if (ChatInputDialog* chat = ChatInputDialog::Instance()) {
        chat->Attach(this, ChatInputDialog::kAddLineNotice);
        chat->Attach(this, ChatInputDialog::kRemovedNotice);
    }
}

MessageScrollPane::~MessageScrollPane() {
    // Both subjects are looked up afresh, since either may have gone before the overlay.
    if (MapPane* map = MapPane::Instance()) map->Detach(this, MapPane::kQuitNotice);
    if (ChatInputDialog* chat = ChatInputDialog::Instance()) {
        chat->Detach(this, ChatInputDialog::kAddLineNotice);
        chat->Detach(this, ChatInputDialog::kRemovedNotice);
    }
    Unregister();
    // Covers a deletion that does not come through Destroy, so that Instance never returns a dead
    // overlay and Create can make a new one.
    if (instance_ == this) instance_ = nullptr;
}

void MessageScrollPane::AddLine(const char16_t* text, const Color* initial, uint32_t runCount, const StyleRun* runs) {
    if (!text) return;
    if (UITrace::IsOn()) UITrace::Record("log overlay " + LogLines::PlainText(text));
    // Split appends, so records left from the previous message would otherwise be added again.
    made_.clear();
    LogLines::Split(text, kWrapWidth, initial ? *initial : Color{}, runCount, runs, &made_, keep_);
    // Old records go until the new ones fit: with capacity 8, six old and four new, two are
    // dropped. A message longer than the capacity clears all the old ones and stays whole up to
    // keep_.
    const size_t capacity = static_cast<size_t>(capacity_);
    while (!lines_.empty() && lines_.size() + made_.size() > capacity) lines_.pop_front();
    lines_.insert(lines_.end(), made_.begin(), made_.end());
    while (lines_.size() > keep_) lines_.pop_front();
}

void MessageScrollPane::OnNotify(SubjectObserver* subject, Message* message) {
    if (message->code == ChatInputDialog::kAddLineNotice) {
        void* pointer = nullptr;
        Color initial;
        message->GetPointer(u"StyleStr", &pointer);
        message->GetColor(u"InitColor", &initial);
        if (const auto* styled = static_cast<const StyledString*>(pointer))
            AddLine(styled->GetText(), &initial, static_cast<uint32_t>(styled->GetRunCount()), styled->GetRuns());
        return;
    }
    if (message->code == ChatInputDialog::kRemovedNotice || message->code == MapPane::kQuitNotice) {
        // This deletes the object itself, so nothing after it may touch a member or call the base
        // class.
        Destroy();
        return;
    }
    SubjectObserver::OnNotify(subject, message);
}

bool MessageScrollPane::OnPacketEvent(Event* event) {
    SPacket* packet = event->packet.get();
    if (const auto* message = dynamic_cast<const SMessagePacket*>(packet)) {
        LogLines::AddMessage(message->kind, message->text,
                             [this](const char16_t* text, const Color* initial, uint32_t runCount, const StyleRun* runs) {
                                 AddLine(text, initial, runCount, runs);
                             });
    } else if (const auto* say = dynamic_cast<const SSayPacket*>(packet)) {
        Color color;
        SayObject::GetTypeColor(say->kind, color);
        AddLine(say->text.c_str(), &color, 0, nullptr);
    }
    return false;
}

void MessageScrollPane::Draw(int32_t top, int32_t left) {
    Rect r;
    GetRect(&r);
    // The newest record sits on the bottom edge and each older one a step higher, hence the
    // reverse walk.
    int32_t y = top + r.bottom;
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line, y -= step_) LogLines::Draw(*line, y, left + r.left);
}
