#pragma once

#include <memory>
#include <string>

namespace ostrel {

// The locale-aware comparison of item names for the user's locale, with or without letter case,
// numbers ordered by value (img2 before img10). Names are collated by their display text;
// names that collate equal are ordered by their raw bytes, so the order is total and the same
// on every run.
class NameCollator {
public:
  enum class Case { Ignore, Respect };

  // locale: an ICU locale id; empty for the user's locale.
  explicit NameCollator(Case letterCase, const std::string& locale = "");
  ~NameCollator();
  NameCollator(NameCollator&&) noexcept;
  NameCollator& operator=(NameCollator&&) noexcept;

  // Another collator with this one's locale and settings, for another thread: ICU promises
  // nothing of one collator used by several threads at once.
  NameCollator Clone() const;

  // Bytes whose plain byte order is this collator's total order. Computed once per name, they
  // make sorting a large folder a matter of byte comparisons.
  std::string SortKey(const std::string& raw) const;
  // Appends ICU's part of that key alone (ending in its only zero byte) to out: for sorting many
  // names into one block of keys, with no string made per name.
  void AppendSortKey(const std::string& raw, std::string& out) const;
  // <0, 0 or >0 under the total order (0 only for identical bytes).
  int Compare(const std::string& a, const std::string& b) const;
  // Whether the two names collate equal (no tie-break by bytes).
  bool Equal(const std::string& a, const std::string& b) const;

private:
  NameCollator() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process's collators for the user's locale, opened on first use.
const NameCollator& UserCollator(NameCollator::Case letterCase);

}  // namespace ostrel
