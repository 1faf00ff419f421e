// Renumbering and lower-casing over a mix of names like those of a real photo or music folder.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "rules/name_case.h"
#include "rules/renumber.h"
#include "text/code_page.h"

namespace {

// Builds 10,000 names, choosing the pattern by i % 5, so each of the five patterns gets 2,000
// names.
std::vector<std::string> NameMix() {
  std::vector<std::string> names;
  names.reserve(10000);
  for (int i = 0; i < 10000; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 5) {
      case 0:
        // Pads the number with zeros to four digits: i = 5 gives "IMG_0005.JPG". The min keeps the
        // zero count from wrapping below zero.
        names.push_back("IMG_" + std::string(4 - std::min<std::size_t>(4, n.size()), '0') + n +
                        ".JPG");
        break;
      case 1: names.push_back("2024_05_" + n + "_holiday.jpeg"); break;
      case 2: names.push_back("写真" + n + "ページ.PNG"); break;
      case 3: names.push_back("Track " + n + " - Artist Name.mp3"); break;
      // Every fifth name is the same name, with no digits in it.
      default: names.push_back("README_without_number.TXT"); break;
    }
  }
  return names;
}

void BM_RenumberName(benchmark::State& state) {
  const auto names = NameMix();
  for (auto _ : state) {
    for (const auto& name : names) benchmark::DoNotOptimize(ostrel::RenumberName(name, "1", "7"));
  }
  // Items are iterations times 10,000 names, so the reported rate is per name.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_RenumberName);

void BM_LowerName(benchmark::State& state) {
  // Argument 0 picks UTF-8 and 1 picks Shift_JIS. The page is set before the loop, so every timed
  // call uses it.
  ostrel::SetActiveCodePage(state.range(0) == 0 ? ostrel::Utf8CodePage()
                                                : ostrel::ShiftJisCodePage());
  const auto names = NameMix();
  for (auto _ : state) {
    for (const auto& name : names) benchmark::DoNotOptimize(ostrel::LowerName(name));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
  state.SetLabel(state.range(0) == 0 ? "UTF-8" : "Shift_JIS");
}
// Runs twice, once for each code page, labelled to match.
BENCHMARK(BM_LowerName)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
