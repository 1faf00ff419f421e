// Reading a folder of 100,000 files into the file list: enumeration, attribute queries,
// collation keys, sorting and the model reset, as the user waits for them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_folder.h"
#include "browser/t_file_list_box.h"
#include "text/code_page.h"

namespace {

void BM_ReloadFiles(benchmark::State& state) {
  const std::string folder = ostrel::bench::LargeFolder(static_cast<int>(state.range(0)));
  ostrel::SetActiveCodePage(ostrel::Utf8CodePage());
  ostrel::TFileListBox box;
  box.SetShowGlyphs(true);
  box.SetMultiSelect(true);
  box.ChangeFolder(folder);
  box.Realise();
  for (auto _ : state) {
    box.ReloadFiles();
    benchmark::DoNotOptimize(box.Items().Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["entries"] = box.Items().Count();
}
BENCHMARK(BM_ReloadFiles)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
