#pragma once
// Private to the framework: the toolkit's message boxes behind MsgBox. Main thread, except where
// said otherwise.

#include <string>

namespace fw::detail {

// Shows `text` in a modal box and returns once it has been answered. Any thread: from another
// thread the box comes up on the main thread later and the call returns at once. After a quit
// request, or without a display, the text goes to standard error instead.
void showMessageBox(const std::string& text);

// Ends the modal wait of every open box and sends the texts still held back to standard error.
void closeMessageBoxes();

// Runs the event loop until no box is open.
void waitUntilMessageBoxesAnswered();

// Shows the boxes that arrived from another thread while a full-screen window waited for input:
// one of those would have covered the full-screen window and taken its input away.
void showHeldMessageBoxes();

}  // namespace fw::detail
