// The Grey Wolf's conversation on map 1, one per connection: a text with three answers (100 ends
// it, 200 goes on, 300 ends it), a line to type into, the wolf's two wares, the player's own
// slots 1 to 18, an argument with two answers, and an argument with a line to type, whose answer
// ends it. Each answer is checked against the step last sent (its context, number, value and the
// tail of the step's kind) before the next step goes out; a refused answer leaves the step open.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/lib/Messages.h"

namespace testserver {

class NpcArea {
public:
    static constexpr uint8_t kAnswerType = 57;
    static constexpr uint32_t kTalker = 2001;
    static constexpr uint16_t kTalkerMap = 1;

    // The first step, for a conversation begun (again) on the connection.
    ServerMessage Start(int connection);
    // The kind of the step last sent on the connection (the form its answer is read in); -1
    // when none is open.
    int Form(int connection) const;
    // Checks the answer read in that form: true with what it said in *said and the next step
    // in *next (none once the conversation ended); false with the reason in *said.
    bool Answer(int connection, const ClientMessage& m, std::optional<ServerMessage>* next, std::string* said);

    // The wares offered, as the server's item icons (from 0x8000).
    struct Ware {
        uint16_t icon;
        uint32_t number;
        const char16_t* name;
    };
    static const std::vector<Ware>& Wares();

private:
    struct Step {
        uint8_t kind = 0;
        uint8_t context = 0;
        uint32_t number = 0;
        // The values the answer may carry (one for the kinds without links).
        std::vector<uint16_t> values;
        std::u16string argument;
    };

    ServerMessage Send(int connection, Step step, const std::u16string& text,
                       const std::vector<std::pair<std::u16string, uint16_t>>& links);
    // What follows an accepted answer; none at the end.
    std::optional<ServerMessage> After(int connection, const Step& answered, uint16_t value);

    std::map<int, Step> open_;
    uint32_t nextNumber_ = 0x4E500001;
};

}  // namespace testserver
