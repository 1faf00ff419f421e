#pragma once

#include <string>

#include "platform/profile.h"

namespace ostrel {

// A settings store that keeps nothing but its file's name: every read and write goes straight to
// the profile service.
class TCustomIniFile {
public:
  explicit TCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
  virtual ~TCustomIniFile() = default;
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  virtual std::string ReadText(const std::string& section, const std::string& key,
                               const std::string& defaultText) = 0;
  virtual void WriteText(const std::string& section, const std::string& key,
                         const std::string& value) = 0;
  // Integers go through the same texts: "%d" out, and back in by the integer rule with the
  // default for anything it refuses ("12px", "", a value past 32 bits).
  virtual int ReadInt(const std::string& section, const std::string& key, int defaultValue);
  virtual void WriteInt(const std::string& section, const std::string& key, int value);

private:
  std::string fileName_;
};

class TIniFile : public TCustomIniFile {
public:
  explicit TIniFile(std::string fileName, ProfileService& profile = SystemProfile())
      : TCustomIniFile(std::move(fileName)), profile_(profile) {}

  // Room for the longest Linux path (4095 bytes); a longer value arrives cut to that.
  static constexpr std::size_t kTextBuffer = 4096;
  std::string ReadText(const std::string& section, const std::string& key,
                       const std::string& defaultText) override;
  // Raises Exception "<file name> に書き込めません" when the service cannot write.
  void WriteText(const std::string& section, const std::string& key,
                 const std::string& value) override;

private:
  ProfileService& profile_;
};

}  // namespace ostrel
