#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ostrel {

// The alternating digit and text runs of one name. Reading or replacing outside the list raises
// EStringListError naming the index, as a position below 1 does in RenumberName.
class RunList {
public:
  const std::string& Get(long long index) const;
  void Put(long long index, std::string run);
  int Add(std::string run);
  int Count() const { return static_cast<int>(runs_.size()); }
  void Clear() { runs_.clear(); }

private:
  void CheckIndex(long long index) const;
  std::vector<std::string> runs_;
};

// Appends the runs of name to runs, without clearing it first.
void hoge(const std::string& name, RunList& runs);

// The name with its N-th number (N = positionText) increased by amountText, zero-padded to the
// run's former width; empty when the name has fewer than N numbers. The texts are converted in
// the order position, run, amount, so the first bad one is the one reported.
std::optional<std::string> RenumberName(const std::string& name, const std::string& positionText,
                                        const std::string& amountText);

}  // namespace ostrel
