// One preview update with 100,000 items listed and only the last one selected: the preview looks
// for the first selected item from the top, so this is its longest walk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "bench_folder.h"
#include "browser/t_file_list_box.h"
#include "mainwindow/t_form1.h"
#include "mainwindow/t_label.h"
#include "platform/code_page.h"

namespace {

void BM_SampleWrite(benchmark::State& state) {
  const std::string folder = ostrel::bench::LargeFolder(static_cast<int>(state.range(0)));
  const auto config = std::filesystem::temp_directory_path() / "ostrel-bench-config";
  std::filesystem::create_directories(config);
  std::ofstream(config / "videvu.ini") << "[videvu]\nDir=" << folder << "\n";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ostrel::SetActiveCodePage(ostrel::Utf8CodePage());

  ostrel::TForm1 form;
  auto& items = form.FileListBox1->Items();
  items.SetSelected(items.Count() - 1, true);
  for (auto _ : state) form.SampleWrite();
  state.counters["items"] = items.Count();
  state.SetLabel(form.Label5->Caption() + " -> " + form.Label7->Caption());
}
BENCHMARK(BM_SampleWrite)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
