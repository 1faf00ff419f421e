// The window's figures. One preview update with 100,000 items listed and only the last one
// selected: the preview looks for the first selected item from the top, so this is its longest
// walk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "bench_folder.h"
#include "browser/t_directory_list_box.h"
#include "browser/t_file_list_box.h"
#include "mainwindow/plan_window.h"
#include "mainwindow/t_form1.h"
#include "mainwindow/t_label.h"
#include "text/code_page.h"

namespace {

// Settings that open the window on a folder of count files.
void OpenOn(int count) {
  const std::string folder = ostrel::bench::LargeFolder(count);
  const auto config = std::filesystem::temp_directory_path() / "ostrel-bench-config";
  std::filesystem::create_directories(config);
  std::ofstream(config / "videvu.ini") << "[videvu]\nDir=" << folder << "\n";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::setenv("XDG_STATE_HOME", config.c_str(), 1);
  ostrel::SetActiveCodePage(ostrel::Utf8CodePage());
}

void BM_SampleWrite(benchmark::State& state) {
  OpenOn(static_cast<int>(state.range(0)));
  ostrel::TForm1 form;
  auto& items = form.FileListBox1->Items();
  items.SetSelected(items.Count() - 1, true);
  for (auto _ : state) form.SampleWrite();
  state.counters["items"] = items.Count();
  state.SetLabel(form.Label5->Caption() + " -> " + form.Label7->Caption());
}
BENCHMARK(BM_SampleWrite)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The list of every new name with 100,000 items selected: the plan, its check against one
// reading of the folder, and the model reset (rows become text only when drawn).
void BM_PlanList(benchmark::State& state) {
  OpenOn(static_cast<int>(state.range(0)));
  ostrel::TForm1 form;
  form.PageControl1->setCurrentIndex(static_cast<int>(state.range(1)));  // 0 renumber, 1 case
  (void)form.FileListBox1->Items().Count();  // the list reads its folder on first use
  form.FileListBox1->selectAll();
  using Clock = std::chrono::steady_clock;
  double uiSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    form.List1Click();  // what the window's thread does: read its state, hand it over
    uiSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    while (!form.PlanList()->UpToDate())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // The iteration time is until the rows show; this is the part the window waits for.
  state.counters["ui_ms"] =
      benchmark::Counter(uiSeconds * 1000, benchmark::Counter::kAvgIterations);
  state.counters["rows"] = form.PlanList()->Model().rowCount();
}
BENCHMARK(BM_PlanList)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

// The window opened on a large folder until its list is filled, and the program's peak memory
// (run it alone: --benchmark_filter=OpenFolder). Compare with the floor's list_icu on the same
// folder.
void BM_OpenFolder(benchmark::State& state) {
  OpenOn(static_cast<int>(state.range(0)));
  int items = 0;
  for (auto _ : state) {
    auto form = std::make_unique<ostrel::TForm1>();
    form->show();
    items = form->FileListBox1->Items().Count();
    QCoreApplication::processEvents();
    state.PauseTiming();  // closing the window is not part of opening it
    form.reset();
    state.ResumeTiming();
  }
  state.counters["items"] = items;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) state.counters["peak_MB"] = std::stod(line.substr(6)) / 1024;
  }
}
BENCHMARK(BM_OpenFolder)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window's thread is free when its event loop turns: a timer every 10 ms, and the longest
// wait between two of its turns is how long a key or a click could have waited.
class LoopGaps {
public:
  LoopGaps() {
    QObject::connect(&turns_, &QTimer::timeout, [this] { Turned(); });
    turns_.start(10);
  }
  // The longest wait so far, the one still going on included.
  double Longest() {
    Turned();
    return longest_;
  }

private:
  using Clock = std::chrono::steady_clock;
  void Turned() {
    const auto now = Clock::now();
    longest_ = std::max(longest_, std::chrono::duration<double>(now - last_).count());
    last_ = now;
  }
  QTimer turns_;
  Clock::time_point last_ = Clock::now();
  double longest_ = 0;
};

// Every item of a folder of a million files selected and lower-cased from the window, which runs
// the batch on its worker thread with the progress window up; the program's peak memory after,
// and the longest the window's thread went without turning its event loop (max_gap_ms).
// Run it alone: --benchmark_filter=LowerCaseMillion.
void BM_LowerCaseMillion(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "ostrel-bench-million-upper";
  std::filesystem::create_directories(folder);
  const auto config = std::filesystem::temp_directory_path() / "ostrel-bench-config";
  std::filesystem::create_directories(config);
  std::ofstream(config / "videvu.ini") << "[videvu]\nDir=" << folder.string() << "\n";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::setenv("XDG_STATE_HOME", config.c_str(), 1);
  ostrel::SetActiveCodePage(ostrel::Utf8CodePage());
  const int count = static_cast<int>(state.range(0));
  double longestGap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Upper-case names, made or put back before each round.
    for (int i = 0; i < count; ++i) {
      const std::string upper = (folder / ("IMG_" + std::to_string(i) + ".JPG")).string();
      const std::string lower = (folder / ("img_" + std::to_string(i) + ".jpg")).string();
      if (::rename(lower.c_str(), upper.c_str()) != 0)
        close(open(upper.c_str(), O_CREAT | O_WRONLY, 0644));
    }
    auto form = std::make_unique<ostrel::TForm1>();
    form->show();
    (void)form->FileListBox1->Items().Count();
    form->FileListBox1->selectAll();
    form->PageControl1->setCurrentIndex(1);
    LoopGaps gaps;
    state.ResumeTiming();
    form->PMBtnClick();
    state.PauseTiming();
    longestGap = std::max(longestGap, gaps.Longest());
    form.reset();
    state.ResumeTiming();
  }
  state.counters["max_gap_ms"] = longestGap * 1000;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) state.counters["peak_MB"] = std::stod(line.substr(6)) / 1024;
  }
  state.counters["items"] = count;
}
BENCHMARK(BM_LowerCaseMillion)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Another program copies count files into the folder the window shows (cp, from a folder made
// once). The window follows: its thread's longest time without turning its event loop
// (max_gap_ms, how long a key could have waited), how often the list was read again (readings),
// and whether it ended exact (items). Run it alone: --benchmark_filter=FollowCopy.
void BM_FollowCopy(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string source = ostrel::bench::LargeFolder(count);
  const auto target = std::filesystem::temp_directory_path() / "ostrel-bench-follow";
  const auto config = std::filesystem::temp_directory_path() / "ostrel-bench-config";
  std::filesystem::create_directories(config);
  std::ofstream(config / "videvu.ini") << "[videvu]\nDir=" << target.string() << "\n";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  ::setenv("XDG_STATE_HOME", config.c_str(), 1);
  ostrel::SetActiveCodePage(ostrel::Utf8CodePage());
  double longestGap = 0;
  int readings = 0;
  int items = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(target);
    auto form = std::make_unique<ostrel::TForm1>();
    form->show();
    (void)form->FileListBox1->Items().Count();
    QCoreApplication::processEvents();
    form->FileListBox1->OnFollow.Add([&readings] { ++readings; });
    LoopGaps gaps;
    state.ResumeTiming();
    std::atomic<bool> copied{false};
    std::thread copy([&] {
      const std::string command = "cp -a '" + source + "/.' '" + target.string() + "/'";
      if (std::system(command.c_str()) != 0) std::abort();
      copied = true;
    });
    // Until the copy has ended and the list shows every file (the hidden .done is not listed).
    while (!copied || form->FileListBox1->Model().Count() != count) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    copy.join();
    state.PauseTiming();
    items = form->FileListBox1->Model().Count();
    longestGap = std::max(longestGap, gaps.Longest());
    form.reset();
    state.ResumeTiming();
  }
  state.counters["max_gap_ms"] = longestGap * 1000;
  state.counters["readings"] = readings;
  state.counters["items"] = items;
}
BENCHMARK(BM_FollowCopy)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
