#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ostrel {

// Positions of names, by their exact bytes, for the hundreds of thousands of names one batch can
// hold: a flat table of hashes beside the names' own storage, which must outlive it. A general
// hash map spends one allocation per name and a trip to the heap for every probe; here most
// probes stay in one array.
class NameIndex {
public:
  static constexpr std::size_t kAbsent = SIZE_MAX;

  // Room for expected names without growing.
  explicit NameIndex(std::size_t expected = 0);

  // Adds name at position, unless it is there already: returns the position the name holds (the
  // earlier one when it was there).
  std::size_t Insert(std::string_view name, std::size_t position);
  // The position of name, or kAbsent.
  std::size_t Find(std::string_view name) const;
  std::size_t Size() const { return size_; }

private:
  struct Slot {
    const char* data = nullptr;
    std::uint32_t length = 0;
    std::uint32_t position = kEmpty;
    std::uint64_t hash = 0;
  };
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;
  void Grow();

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace ostrel
