#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace ostrel {

// The private-profile (INI) service: one string value of a section of a named file. A bare file
// name means that file in the settings folder, $XDG_CONFIG_HOME or ~/.config.
class ProfileService {
public:
  virtual ~ProfileService() = default;
  // The value with the blanks around it dropped, then one pair of quotes around it, cut to
  // bufferSize - 1 bytes; the default when the file, the section or the key is absent, and when
  // the file is not a regular file of at most 64 KiB (nothing else is opened or read). Section
  // and key match without ASCII letter case.
  virtual std::string ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue, std::size_t bufferSize,
                                 const std::string& fileName) = 0;
  // Creates the file, the section and the key as needed and replaces an existing value in place,
  // leaving every other line as it was, in the file a link leads to (the link stays). A value
  // that reading would change is written in double quotes. False when the file could not be
  // written, or is not a settings file (see ReadString) or not writable by the user: the file is
  // then as it was before.
  virtual bool WriteString(const std::string& section, const std::string& key,
                           const std::string& value, const std::string& fileName) = 0;
};

class FileProfileService : public ProfileService {
public:
  // Bare file names go to folder; without one, to the settings folder of the moment.
  explicit FileProfileService(std::optional<std::string> folder = std::nullopt)
      : folder_(std::move(folder)) {}

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue, std::size_t bufferSize,
                         const std::string& fileName) override;
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& fileName) override;

  // Where a file name ends up: a name with a "/" as it is, a bare name in the settings folder.
  std::string ResolvePath(const std::string& fileName) const;

private:
  std::optional<std::string> folder_;
};

// The service the program uses.
ProfileService& SystemProfile();

}  // namespace ostrel
