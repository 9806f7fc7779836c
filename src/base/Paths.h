// Where the program's own files live: the executable's folder, or a test's temporary folder.
#pragma once

#include <string>

// The executable's folder with a trailing "/". Taken from /proc/self/exe unless overridden.
std::string executableDir();

// Tests point the program at a temporary folder; an empty text restores the real folder.
void overrideExecutableDir(const std::string& dir);

// The executable's file name without folder, e.g. "VarloXfer".
std::string executableName();

// The path as a message shows it: a relative path joined to the working folder, "." parts and doubled "/"
// dropped. ".." stays, since a link in front of it can make it lead elsewhere than the text suggests.
// Only for showing: files are always opened by the path as given.
std::string fullPath(const std::string& path);

// The folder a path names a file in, as written and without a trailing "/": "." for a bare name, "/" for a
// file in the root.
std::string dirOf(const std::string& path);
