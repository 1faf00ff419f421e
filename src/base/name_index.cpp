#include "base/name_index.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace ostrel {

namespace {

std::size_t CapacityFor(std::size_t expected) {
  // At most half full: linear probing stays short.
  std::size_t capacity = 16;
  while (capacity < expected * 2) capacity *= 2;
  return capacity;
}

}  // namespace

NameIndex::NameIndex(std::size_t expected) : slots_(CapacityFor(expected)) {}

std::size_t NameIndex::SlotOf(std::string_view name, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.position == kEmpty) return at;
    if (slot.hash == hash && slot.length == name.size() &&
        std::memcmp(slot.data, name.data(), name.size()) == 0) {
      return at;
    }
  }
}

void NameIndex::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.position == kEmpty) continue;
    std::size_t at = slot.hash & mask;
    while (slots_[at].position != kEmpty) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

std::size_t NameIndex::Insert(std::string_view name, std::size_t position) {
  if (position >= kEmpty || name.size() >= UINT32_MAX) {
    throw std::length_error("NameIndex: too many names or too long a name");
  }
  if ((size_ + 1) * 2 > slots_.size()) Grow();
  const std::uint64_t hash = std::hash<std::string_view>()(name);
  Slot& slot = slots_[SlotOf(name, hash)];
  if (slot.position != kEmpty) return slot.position;
  slot = {name.data(), static_cast<std::uint32_t>(name.size()),
          static_cast<std::uint32_t>(position), hash};
  ++size_;
  return position;
}

std::size_t NameIndex::Find(std::string_view name) const {
  const Slot& slot = slots_[SlotOf(name, std::hash<std::string_view>()(name))];
  return slot.position == kEmpty ? kAbsent : slot.position;
}

}  // namespace ostrel
