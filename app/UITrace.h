// An opt-in record of what the player sees change: dialogs built, shown and closed, alerts,
// focus changes and the entry into the game. Tests switch it on (MORVAI_UITRACE names a file
// that gets one line per step, flushed at once, so a test can poll it while the client runs)
// and read it instead of looking at the screen. Off, every call returns at once.
//
// Lines: "build K", "show K", "close K" (dialog kind K; hiding a dialog counts as closing it),
// "alert S<n>" (string number n), "alert T<text>" (server text, UTF-8), "focus <class name>"
// (the control a modal dialog gives the keyboard), "ready <screen>" (a screen now takes the
// input that moves the road on: "ready logo", "ready intro", "ready 27" when a server can be
// chosen, "ready 28" for the terms), "tile <id> <x> <y>" (a world object with an id entered a
// tile), "slot <container> <slot> <icon>" and "slot <container> <slot> empty" (a slot of the
// player's "inventory", "equipment" or "action" list set or emptied), "rows K N" (the community
// list of skin kind K now holds N rows), "shortcut ROW COLUMN TYPE SLOT" and "shortcut ROW COLUMN
// empty" (a cell of the shortcut bar kept or cleared in the profile), "drop DRAGGED TARGET PART
// ACCEPTED" (a drag let go: the classes of the dragged pane and of the pane that took the drop,
// "nowhere 0" when none did), "page K P" (dialog kind K turned to its page P), "loop MS DUE DRAWN SHOWN"
// (in the file only, about once a second: the frame tick's clock, and since the start the ticks
// that had work, a timer or a frame, the frames drawn and the frames that reached the window),
// "same ASKERS [TIMER CLASSES]" (in the file only: a frame drawn that the window found equal to
// the last one, with the kinds of what asked for it, PaneManLink's FrameAsker, and the classes
// whose timers fired since the frame before), and free steps such as "enter-game". Tests wait for these
// lines before they press, instead of pressing again until something happens.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace UITrace {

// Reads MORVAI_UITRACE once; the composition root calls it at start-up.
void OpenFromEnvironment();
// In-process tests keep the record in memory instead.
void Enable(bool enabled);
bool IsOn();

void Record(std::string_view line);
// The record file alone (the loop line): an in-memory record keeps to what the player sees.
bool IsFileOn();
void RecordToFile(std::string_view line);
void DialogBuilt(int kind);
void DialogShown(int kind);
void DialogClosed(int kind);
void AlertString(int number);
void AlertText(std::u16string_view text);
void Focus(std::string_view className);
// A class's own name as the trace gives it: without namespaces, so that it is one word.
std::string ClassName(const std::type_info& type);
// A drag let go over target (null: over nothing that takes drops), at its part.
void Drop(const std::type_info& dragged, const std::type_info* target, int part, bool accepted);
// A slot of one of the player's lists took an item (its icon) or, with icon -1, was emptied.
void Slot(std::string_view container, int slot, int icon);

// The lines recorded in memory so far; the record is emptied.
std::vector<std::string> Take();

}  // namespace UITrace
