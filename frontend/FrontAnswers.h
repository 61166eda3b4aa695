// What the login dialog and the main menu do alike with the server's answers: the alerts they
// show and the version answer (go on with the cipher setting, or offer the new version or the
// patch and end the program). Web addresses the server names open only as http or https
// (ServerSession::OpenServerAddress).
#pragma once

#include <cstdint>
#include <string_view>

class AlertPane;
class FunctionObject;
class Pane;
class SVersionCheckPacket;

namespace FrontAnswers {

// An alert with a string of the language table; image2 -1 for one button. Takes the answer.
// The alert closes itself on its answer; a caller that closes it sooner keeps the pointer.
AlertPane* AlertString(int number, Pane* parent, int32_t image1, int32_t image2, FunctionObject* answer);
// An alert with a text the server sent.
void AlertText(std::u16string_view text, Pane* parent, int32_t image1, int32_t image2, FunctionObject* answer);

// Result 0 applies the table mode and the key to the socket. Results 1 and 2 keep the packet
// (auto-delete off) and ask the player: the three-button offer of the new version (the first or
// second list of links, or none) or the patch alert (string 8); the packet is deleted after the
// answer and the program ends (through the patcher for a patch). Other results do nothing.
void HandleVersionAnswer(SVersionCheckPacket* packet);

}  // namespace FrontAnswers
