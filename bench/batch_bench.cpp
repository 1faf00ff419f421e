// Renumbers 10,000 files into "temp" and lower-cases 10,000 files through the batch engine,
// on a real folder under /tmp. Compare with bench/compare_batch.sh (cp -p, a mv -n loop).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/batch_engine.h"
#include "platform/code_page.h"
#include "platform/directory.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10000;

// Every file of the folder, in the order the folder gives them, as one batch request.
ostrel::BatchRequest AllFiles(const std::string& folder, ostrel::BatchOperation operation) {
  ostrel::BatchRequest request;
  request.folder = folder;
  request.operation = operation;
  request.positionText = "1";
  request.amountText = "1";
  std::vector<ostrel::DirEntry> entries;
  ostrel::ListDirectory(folder, "*", 0, entries);
  for (auto& entry : entries) request.names.push_back(std::move(entry.name));
  return request;
}

// Plan, check and execute, as the window and the command line run a batch.
void Run(ostrel::BatchRequest request) {
  ostrel::CheckedBatch batch = ostrel::CheckBatch(ostrel::PlanBatch(std::move(request)));
  ostrel::ExecuteBatch(batch);
  for (const auto& step : batch.plan.steps) {
    if (step.status != ostrel::StepStatus::Done) std::abort();
  }
}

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

void BM_NumberChange10k(benchmark::State& state) {
  const std::string folder = MakeFolder("ostrel-bench-renumber");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(fs::path(folder) / "temp");
    ostrel::BatchRequest request = AllFiles(folder, ostrel::BatchOperation::Renumber);
    state.ResumeTiming();
    Run(std::move(request));
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_NumberChange10k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LowerChange10k(benchmark::State& state) {
  ostrel::SetActiveCodePage(ostrel::Utf8CodePage());
  const std::string folder = MakeFolder("ostrel-bench-lower");
  for (auto _ : state) {
    state.PauseTiming();
    // Back to upper case, so that every iteration renames every file.
    for (const auto& name : AllFiles(folder, ostrel::BatchOperation::Lower).names) {
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      fs::rename(fs::path(folder) / name, fs::path(folder) / upper);
    }
    ostrel::BatchRequest request = AllFiles(folder, ostrel::BatchOperation::Lower);
    state.ResumeTiming();
    Run(std::move(request));
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_LowerChange10k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
