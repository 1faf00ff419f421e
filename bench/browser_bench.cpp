// Reading a folder of 100,000 files into the file list: enumeration, attribute queries,
// collation keys, sorting and the model reset, as the user waits for them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "browser/t_file_list_box.h"
#include "platform/code_page.h"

namespace {

std::string MakeFolder(int count) {
  const char* base = std::getenv("OSTREL_BENCH_DIR");
  const std::filesystem::path folder =
      std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
      ("ostrel-bench-" + std::to_string(count));
  if (!std::filesystem::exists(folder / "done")) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
      const std::string name = (i % 3 == 0   ? "IMG_" + std::to_string(i) + ".JPG"
                                : i % 3 == 1 ? "写真" + std::to_string(i) + ".png"
                                             : "track " + std::to_string(i) + ".mp3");
      close(open((folder / name).c_str(), O_CREAT | O_WRONLY, 0644));
    }
    close(open((folder / "done").c_str(), O_CREAT | O_WRONLY, 0644));
  }
  return folder.string();
}

void BM_ReloadFiles(benchmark::State& state) {
  const std::string folder = MakeFolder(static_cast<int>(state.range(0)));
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

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
