// The shortcut bar's chat button, pressed from outside the bar: it stands for the chat line and
// shows or hides it. The entry into the world presses it to start with the chat line hidden, and
// the loading dialog's chat key flips it.
#pragma once

// The bar's chat button (through the installed GameLink) gets the value 1, or with flip the
// other of 0 and 1, then the bar runs its command; nothing without a bar or that button.
void PressChatButton(bool flip);
