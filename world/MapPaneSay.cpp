// The map screen's handler of chat lines said in the world.
#include "app/History.h"
#include "app/Message.h"
#include "net/packets/SSayPacket.h"
#include "world/HumanObject.h"
#include "world/MapPane.h"
#include "world/ObjectList.h"
#include "world/SayObject.h"

void MapPane::OnSay(const SSayPacket& packet) {
    // The history keeps every line, whoever said it.
    if (History* history = History::Instance()) history->AddLine(packet.kind, packet.text.c_str());
    auto* speaker = dynamic_cast<IDGameObject*>(objects_->FindByID(packet.speakerId));
    if (!speaker) {
        RequestMissing(packet.speakerId);
        return;
    }
    // A character with an open shop keeps its title instead.
    auto* human = dynamic_cast<HumanObject*>(speaker);
    if (human && (human->Look().flags & HumanLook::kShopOpen)) return;
    Message again(LivingObject::kSpeaksAgain);
    speaker->Notify(&again);
    AddObject(new SayObject(speaker, packet.kind, packet.text.c_str()));
}
