#pragma once

#include <string>

namespace ostrel::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end
// of the test; the process's current directory is put back too, as the code under test moves it.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's absolute path, as getcwd spells it.
  const std::string& Path() const { return path_; }
  // Path() + "/" + relative.
  std::string operator/(const std::string& relative) const;

  // Create a file (with its parent folders) or a folder below the temporary folder.
  void MakeFile(const std::string& relative, const std::string& contents = "") const;
  void MakeFolder(const std::string& relative) const;
  // Give an item below the temporary folder this modification time (its access time stays).
  void SetModified(const std::string& relative, long long seconds, long nanoseconds = 0) const;

private:
  std::string path_;
  std::string previousCwd_;
};

}  // namespace ostrel::test
