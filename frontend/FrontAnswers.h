// What the login dialog and the main menu do alike with the server's answers: the alerts they
// show (recorded in the UI trace), the version answer (go on with the cipher setting, or offer
// the new version or the patch and end the program), and the web addresses the server names,
// which are opened only as http or https.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

class FunctionObject;
class Pane;
class SVersionCheckPacket;

namespace FrontAnswers {

// An alert with a string of the language table; image2 -1 for one button. Takes the answer.
void AlertString(int number, Pane* parent, int32_t image1, int32_t image2, FunctionObject* answer);
// An alert with a text the server sent.
void AlertText(std::u16string_view text, Pane* parent, int32_t image1, int32_t image2, FunctionObject* answer);

// True for an address that starts with "http://" or "https://" (any letter case).
bool IsWebAddress(std::u16string_view address);
// Opens a web address the server named in the desktop's browser; anything else (a file address,
// a program) is refused. True when the browser was started.
bool OpenServerAddress(std::u16string_view address);
// Tests see the addresses that would reach the browser (null: the platform's opener).
using Opener = std::function<bool(std::u16string_view)>;
void SetOpener(Opener opener);

// Result 0 applies the table mode and the key to the socket. Results 1 and 2 keep the packet
// (auto-delete off) and ask the player: the three-button offer of the new version (the first or
// second list of links, or none) or the patch alert (string 8); the packet is deleted after the
// answer and the program ends (through the patcher for a patch). Other results do nothing.
void HandleVersionAnswer(SVersionCheckPacket* packet);

}  // namespace FrontAnswers
