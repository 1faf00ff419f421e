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

// Makes path the process's current directory. Raises EInOutError with the text for the failure's
// code; the current directory is then unchanged.
void ChangeCurrentDir(const std::string& path);

// The folder path names, taken against the absolute folder base when relative, as the current
// directory would read once it were entered: absolute, without links, "." or "..". Raises
// EInOutError, with the text entering it would give, when it is no folder one may enter.
std::string ResolveFolder(const std::string& base, const std::string& path);

// What a path text typed by the user stands for.
struct SplitPath {
  std::string dir;   // the folder, resolved
  std::string file;  // a name or pattern after the folder, or empty
};

// Splits text (never empty), taken against base when relative, into folder and file part: a name
// that is a folder counts as folder, "[name]" is the folder name. Raises EInOutError for a missing
// folder. Reads the file system only; the current directory stays as it is.
SplitPath SplitPathText(const std::string& text, const std::string& base);

// Which $HOME counts. The settings file has always taken any non-empty one, the journal only an
// absolute one; a user's relative $HOME would otherwise move the settings they already have.
enum class HomeRule { Absolute, NonEmpty };

// $HOME when the rule takes it, else the empty text.
std::string HomeFolder(HomeRule rule = HomeRule::Absolute);

// Where a first start opens: $HOME, else the account's home folder, else "/" — never the
// program's own folder (/usr/bin once installed, where one case conversion as root would rename
// system programs).
std::string StartingHomeFolder();

// The folder an XDG base-directory variable names when it is absolute, else fallbackUnderHome
// under the home folder, else the empty text (no home either: the caller chooses).
std::string XdgFolder(const char* variable, const std::string& fallbackUnderHome,
                      HomeRule rule = HomeRule::Absolute);

}  // namespace ostrel
