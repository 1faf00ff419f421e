/*
 * Keeps positions in a power-of-two array of slots with linear probing, never more than half full.
 * Insert and Find both go through SlotOf, which stops at the first empty slot or at a slot whose
 * stored hash and name (read through nameAt) both match. Grow doubles the array and re-places
 * every slot by its stored hash alone, without reading a name.
 */
#include "base/name_index.h"

#include <stdexcept>

namespace ostrel {

namespace {

// Expected 20: 16 and 32 are below 40, so the capacity is 64; a power of two lets a mask stand in
// for modulo.
std::size_t CapacityFor(std::size_t expected) {
  // At most half full: linear probing stays short.
  std::size_t capacity = 16;
  while (capacity < expected * 2) capacity *= 2;
  return capacity;
}

std::uint32_t HashOf(std::string_view name) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>()(name));
}

}  // namespace

NameIndex::NameIndex(std::size_t expected, NameAt nameAt)
    : slots_(CapacityFor(expected)), nameAt_(std::move(nameAt)) {}

std::size_t NameIndex::SlotOf(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  // Ends because Insert keeps at least half the slots empty.
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.position == kEmpty) return at;
    if (slot.hash == hash && nameAt_(slot.position) == name) return at;
  }
}

void NameIndex::Grow() {
  if (slots_.size() * 2 > std::size_t{UINT32_MAX}) {
    throw std::length_error("NameIndex: too many names");
  }
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.position == kEmpty) continue;
    // Names are unique here, so the first empty slot is the right one.
    std::size_t at = slot.hash & mask;
    while (slots_[at].position != kEmpty) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

std::size_t NameIndex::Insert(std::string_view name, std::size_t position) {
  // kEmpty marks a free slot, so no position at or above it can be stored.
  if (position >= kEmpty) throw std::length_error("NameIndex: too many names");
  // 16 slots holding 8 names: adding a ninth gives 18 > 16, so the table grows to 32 before the
  // probe.
  if ((size_ + 1) * 2 > slots_.size()) Grow();
  const std::uint32_t hash = HashOf(name);
  Slot& slot = slots_[SlotOf(name, hash)];
  // A name already present keeps its earlier position, and size_ stays the same.
  if (slot.position != kEmpty) return slot.position;
  slot = {static_cast<std::uint32_t>(position), hash};
  ++size_;
  return position;
}

void NameIndex::Prefetch(std::string_view name) const {
  // Only the first probe slot is fetched.
  __builtin_prefetch(&slots_[HashOf(name) & (slots_.size() - 1)]);
}

std::size_t NameIndex::Find(std::string_view name) const {
  const Slot& slot = slots_[SlotOf(name, HashOf(name))];
  return slot.position == kEmpty ? kAbsent : slot.position;
}

}  // namespace ostrel
