// The journal reader on any text: it never crashes, hangs or trusts a name that is not bare, and
// what it accepts it writes back to a text it reads the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "batch/journal_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto entry = ostrel::ParseJournal(text);
  if (!entry) return 0;
  if (entry->folder.empty() || entry->folder[0] != '/') std::abort();
  for (const auto& step : entry->steps) {
    if (!ostrel::IsBareName(step.source) || !ostrel::IsBareName(step.target)) std::abort();
  }
  // The marks are read leniently; written again, the entry reads back to the same text.
  const std::string again = ostrel::FormatJournal(*entry);
  const auto reread = ostrel::ParseJournal(again);
  if (!reread || ostrel::FormatJournal(*reread) != again) std::abort();
  return 0;
}
