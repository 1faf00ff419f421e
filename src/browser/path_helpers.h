#pragma once

#include <string>

namespace ostrel {

// Paths are raw bytes with "/" as the only separator; Linux paths have no drive part, and the
// root is "/".

// dir + "/" + name, or dir + name when dir already ends in "/".
std::string JoinPath(const std::string& dir, const std::string& name);

// True when path names a folder (after following links).
bool FolderExists(const std::string& path);

// The process's current directory, or the empty text when it no longer exists.
std::string ReadCurrentDir();

// Makes path (relative to the current directory when relative) the process's current
// directory and remembers it as the current folder of the drive holding it. Raises EInOutError
// with the text for the failure's code; the current directory is then unchanged.
void ChangeCurrentDir(const std::string& path);

// What a path text typed by the user stands for.
struct SplitPath {
  std::string drive;  // the drive (mount point) the text is taken on; empty for none
  std::string dir;    // the folder, absolute or relative to the current directory
  std::string file;   // a name or pattern after the folder, or empty
};

// Splits text (never empty) into drive, folder and file part, checking that the folder exists:
// a name that is a folder counts as folder, "[name]" is the folder name in the current
// directory. Raises EInOutError for a missing folder. The current directory is always put back.
SplitPath SplitPathText(const std::string& text);

}  // namespace ostrel
