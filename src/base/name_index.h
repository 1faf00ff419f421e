#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace ostrel {

// Positions of names, by their exact bytes, for the million names one batch can hold: a flat
// table of 8 bytes a slot (a position and 32 bits of the name's hash) beside the names' own
// storage, which nameAt reads and which must outlive the index. A general hash map spends one
// allocation per name and a trip to the heap for every probe; here most probes stay in one array,
// and a name is read only when its hash matches.
class NameIndex {
public:
  static constexpr std::size_t kAbsent = SIZE_MAX;
  // The name held at a position: every name inserted at position p must be nameAt(p).
  using NameAt = std::function<std::string_view(std::size_t)>;

  // Room for expected names without growing.
  NameIndex(std::size_t expected, NameAt nameAt);

  // Adds name at position, unless it is there already: returns the position the name holds (the
  // earlier one when it was there).
  std::size_t Insert(std::string_view name, std::size_t position);
  // The position of name, or kAbsent.
  std::size_t Find(std::string_view name) const;
  std::size_t Size() const { return size_; }
  // Asks for the slot of a name that Insert or Find will be given soon: a table of a million
  // names is far larger than the cache, and a loop that asks a few names ahead waits for memory
  // once per few names instead of once per name.
  void Prefetch(std::string_view name) const;
  // How far ahead such a loop asks.
  static constexpr std::size_t kAhead = 8;

private:
  struct Slot {
    std::uint32_t position = kEmpty;
    std::uint32_t hash = 0;
  };
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  std::size_t SlotOf(std::string_view name, std::uint32_t hash) const;
  void Grow();

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
  NameAt nameAt_;
};

}  // namespace ostrel
