/*
 * Integer settings are carried by the text calls, and TIniFile passes each text call, with its
 * file name, to the profile service.
 */
#include "settings/ini_file.h"

#include "base/errors.h"
#include "base/translation.h"
#include "rules/int_text.h"

namespace ostrel {

int TCustomIniFile::ReadInt(const std::string& section, const std::string& key, int defaultValue) {
  // The empty default makes a missing key and an unreadable value both end in defaultValue.
  return TextToIntDef(ReadText(section, key, ""), defaultValue);
}

void TCustomIniFile::WriteInt(const std::string& section, const std::string& key, int value) {
  WriteText(section, key, IntToText(value));
}

std::string TIniFile::ReadText(const std::string& section, const std::string& key,
                               const std::string& defaultText) {
  return profile_.ReadString(section, key, defaultText, kTextBuffer, FileName());
}

void TIniFile::WriteText(const std::string& section, const std::string& key,
                         const std::string& value) {
  if (!profile_.WriteString(section, key, value, FileName())) {
    throw Exception(Substitute(Tr("%1 に書き込めません"), {FileName()}));
  }
}

}  // namespace ostrel
