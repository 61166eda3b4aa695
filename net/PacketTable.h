// The one way a pane answers server messages: a table from the message type code to a member of
// the pane. Rows are added once (usually in a static table of the pane's source file); Dispatch
// finds the row of the event's packet and calls it. A code without a row answers "not handled",
// so the event goes on to the panes beneath.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "app/Event.h"
#include "net/Packet.h"

template <typename Owner>
class PacketTable {
public:
    // The general row: true when the message was handled.
    using Handler = std::function<bool(Owner&, SPacket&, Event&)>;

    PacketTable& On(uint8_t type, Handler handler) {
        rows_[type] = std::move(handler);
        return *this;
    }
    // A row that needs only the event (a hand-over to another layer).
    PacketTable& On(uint8_t type, bool (*handler)(Event& event)) {
        return On(type, Handler([handler](Owner&, SPacket&, Event& event) { return handler(event); }));
    }
    // A member that takes the message (by reference, const or not) and handles it.
    template <typename M, typename P = std::remove_const_t<M>>
    PacketTable& On(void (Owner::*member)(M&)) {
        static_assert(std::is_base_of_v<SPacket, P>);
        return On(P::kType, [member](Owner& owner, SPacket& packet, Event&) {
            (owner.*member)(static_cast<P&>(packet));
            return true;
        });
    }
    // A member that says itself whether it handled the message.
    template <typename M, typename P = std::remove_const_t<M>>
    PacketTable& On(bool (Owner::*member)(M&)) {
        static_assert(std::is_base_of_v<SPacket, P>);
        return On(P::kType, [member](Owner& owner, SPacket& packet, Event&) {
            return (owner.*member)(static_cast<P&>(packet));
        });
    }
    // A member that also needs the event (to keep its packet past the routing).
    template <typename P>
    PacketTable& On(void (Owner::*member)(P&, Event&)) {
        static_assert(std::is_base_of_v<SPacket, P>);
        return On(P::kType, [member](Owner& owner, SPacket& packet, Event& event) {
            (owner.*member)(static_cast<P&>(packet), event);
            return true;
        });
    }

    bool Has(uint8_t type) const { return static_cast<bool>(rows_[type]); }

    // False for an event without a packet and for a code without a row.
    bool Dispatch(Owner& owner, Event& event) const {
        SPacket* packet = event.packet.get();
        if (!packet) return false;
        const Handler& row = rows_[packet->GetType()];
        return row ? row(owner, *packet, event) : false;
    }

private:
    std::array<Handler, 256> rows_;
};
