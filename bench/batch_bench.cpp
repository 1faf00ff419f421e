// Renumbers 10,000 files into "temp" and lower-cases 10,000 files through the batch engine,
// on a real folder under /tmp: the engine in the process, without start-up or listing; the whole
// processes beside the floor programs are in scripts/bench.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_engine.h"
#include "platform/directory.h"
#include "text/code_page.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10000;
using Clock = std::chrono::steady_clock;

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

// How long a user waits for the first sign of life: from the start of the execution to the first
// progress report after an item has finished, on 10,000 files.
void BM_FirstProgressReport(benchmark::State& state) {
  const std::string folder = MakeFolder("ostrel-bench-progress");
  for (auto _ : state) {
    fs::remove_all(fs::path(folder) / "temp");
    ostrel::CheckedBatch batch =
        ostrel::CheckBatch(ostrel::PlanBatch(AllFiles(folder, ostrel::BatchOperation::Renumber)));
    std::atomic<bool> cancel{false};
    Clock::time_point first{};
    ostrel::ExecuteOptions options;
    options.cancel = &cancel;
    options.onProgress = [&](const ostrel::BatchProgress& progress) {
      if (progress.done >= 1 && !cancel) {
        first = Clock::now();
        cancel = true;  // nothing more to measure
      }
    };
    const auto start = Clock::now();
    ostrel::ExecuteBatch(batch, options);
    state.SetIterationTime(std::chrono::duration<double>(first - start).count());
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_FirstProgressReport)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// How long a cancel takes to take effect in the middle of a 1 GiB copy, partial file removed.
void BM_CancelInsideALargeCopy(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / "ostrel-bench-cancel";
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    std::ofstream out(folder / "movie1.bin", std::ios::binary);
    const std::string block(1 << 20, 'm');
    for (int i = 0; i < 1024; ++i) out << block;
  }
  for (auto _ : state) {
    fs::remove_all(folder / "temp");
    ostrel::BatchRequest request = AllFiles(folder.string(), ostrel::BatchOperation::Renumber);
    ostrel::CheckedBatch batch = ostrel::CheckBatch(ostrel::PlanBatch(std::move(request)));
    std::atomic<bool> cancel{false};
    Clock::time_point asked{};
    // The user presses cancel at some moment inside the copy, not just between two chunks.
    std::thread user([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(120));
      asked = Clock::now();
      cancel = true;
    });
    ostrel::ExecuteOptions options;
    options.cancel = &cancel;
    ostrel::ExecuteBatch(batch, options);
    const auto ended = Clock::now();
    user.join();
    if (batch.plan.steps[0].status != ostrel::StepStatus::NotRun) std::abort();  // too fast a disk
    state.SetIterationTime(std::chrono::duration<double>(ended - asked).count());
    if (!fs::is_empty(folder / "temp")) std::abort();
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_CancelInsideALargeCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
