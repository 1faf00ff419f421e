#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "batch/batch_engine.h"

class QObject;

namespace ostrel {

// A plan checked against the disk, or why it could not be.
struct PlanResult {
  BatchPlan plan;
  std::string tempProblem;
  std::string problem;  // the folder is gone or is another one: no plan then
  bool ok = false;
};

// Plans and checks on a thread of its own, the newest request first: 100,000 rows take tens of
// milliseconds, which the window does not wait for. Results come back on the window's thread.
class PlanWorker {
public:
  using Done = std::function<void(std::shared_ptr<PlanResult> result, std::uint64_t generation)>;
  PlanWorker(QObject* receiver, Done done);
  ~PlanWorker();
  PlanWorker(const PlanWorker&) = delete;
  PlanWorker& operator=(const PlanWorker&) = delete;
  // An older request not yet started is dropped.
  void Request(BatchRequest request, const FileIdentity& listed, std::uint64_t generation);
  // The newest request once more, checked against the disk as it is now (nothing when none came
  // yet); a newer request not yet started goes first instead.
  void Again(std::uint64_t generation);

private:
  struct Job {
    BatchRequest request;
    FileIdentity listed;
    std::uint64_t generation;
  };
  void Loop();

  QObject* receiver_;
  Done done_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> pending_;
  std::optional<std::uint64_t> again_;
  std::optional<Job> last_;  // the newest request run, for Again; the worker's own
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace ostrel
