#pragma once

#include <string>

namespace fw {

// Writes "<application name>: <text>" and a line end to standard error, where the terminal or the
// session log that started the program keeps it: details for a bug report that a message box
// does not show. Safe to call from any thread.
void DebugLog(const std::string& text);

}  // namespace fw
