#pragma once
// Private to the framework: small steps shared by the writers that put a whole file in place of
// another (TextOutputStream, PendingFile).

#include <string>

namespace fw::detail {

// Six random letters and digits, for temporary names that another writer will not pick too.
std::string randomNameSuffix();

// The folder part of an absolute path ("/" for an item at the root).
std::string folderOfPath(const std::string& path);

// Makes a rename or a new name in the folder last through a crash. Nothing is lost when it fails:
// the name is there already, only not yet for certain on the disk.
void syncFolder(const std::string& folder);

// "<step> <path>: <the system's text for error>".
std::string systemErrorText(const std::string& step, const std::string& path, int error);

}  // namespace fw::detail
