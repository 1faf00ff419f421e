// Renumbers 10,000 files into "temp" and lower-cases 10,000 files, as the window's batches do,
// on a real folder under /tmp. Compare with bench/compare_batch.sh (cp -p, a mv -n loop).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/batches.h"
#include "platform/code_page.h"
#include "platform/directory.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10000;

// Every file listed and selected, in the order the folder gives them.
class AllSelected : public ostrel::BatchFileList {
public:
  int Count() override { return static_cast<int>(names.size()); }
  std::string Text(int i) override { return names[static_cast<std::size_t>(i)]; }
  bool Selected(int) override { return true; }
  void Clear() override { names.clear(); }
  int Add(const std::string& text) override {
    names.push_back(text);
    return Count() - 1;
  }
  void Delete(int i) override { names.erase(names.begin() + i); }
  void ApplyPath(const std::string& path) override { folder = path; }
  void Refresh() override {
    std::vector<ostrel::DirEntry> entries;
    ostrel::ListDirectory(folder, "*", 0, entries);
    names.clear();
    for (auto& e : entries) names.push_back(e.name);
  }
  std::vector<std::string> names;
  std::string folder;
};

class Folder : public ostrel::BatchFolderList {
public:
  std::string CurrentFolder() override { return path; }
  void Refresh() override {}
  std::string path;
};

class Window : public ostrel::BatchWindow {
public:
  ostrel::ListMode Mode() override { return 0; }
  std::string PositionText() override { return "1"; }
  std::string AmountText() override { return "1"; }
  ostrel::BatchFileList& FileList() override { return files; }
  ostrel::BatchFolderList& FolderList() override { return folder; }
  AllSelected files;
  Folder folder;
};

std::string MakeFolder(const char* name) {
  const fs::path folder = fs::temp_directory_path() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string body(20000, 'p');  // a small photo's worth
  for (int i = 0; i < kFiles; ++i) {
    std::ofstream(folder / ("IMG_" + std::to_string(100000 + i) + ".JPG")) << body;
  }
  return folder.string();
}

void Prepare(Window& window, const std::string& folder) {
  window.folder.path = folder;
  window.files.ApplyPath(folder);
  window.files.Refresh();
  if (::chdir(folder.c_str()) != 0) std::abort();
}

void BM_NumberChange10k(benchmark::State& state) {
  const std::string folder = MakeFolder("ostrel-bench-renumber");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(fs::path(folder) / "temp");
    Window window;
    Prepare(window, folder);
    state.ResumeTiming();
    ostrel::NumberChange(window);
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_NumberChange10k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LowerChange10k(benchmark::State& state) {
  ostrel::SetActiveCodePage(ostrel::Utf8CodePage());
  const std::string folder = MakeFolder("ostrel-bench-lower");
  for (auto _ : state) {
    state.PauseTiming();
    Window window;
    Prepare(window, folder);
    // Back to upper case, so that every iteration renames every file.
    for (const auto& name : window.files.names) {
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      ::rename(name.c_str(), upper.c_str());
    }
    window.files.Refresh();
    state.ResumeTiming();
    ostrel::LowerChange(window);
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_LowerChange10k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
