#include "mainwindow/plan_worker.h"

#include <QObject>
#include <algorithm>

#include "base/errors.h"

namespace ostrel {

PlanWorker::PlanWorker(QObject* receiver, Done done)
    : receiver_(receiver), done_(std::move(done)), thread_([this] { Loop(); }) {}

PlanWorker::~PlanWorker() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void PlanWorker::Request(BatchRequest request, const FileIdentity& listed,
                         std::uint64_t generation) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    pending_ = Job{std::move(request), listed, generation};
  }
  wake_.notify_one();
}

void PlanWorker::Again(std::uint64_t generation) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    again_ = generation;
  }
  wake_.notify_one();
}

void PlanWorker::Loop() {
  for (;;) {
    Job job;
    std::optional<std::uint64_t> again;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || pending_.has_value() || again_.has_value(); });
      if (stop_) return;
      if (pending_) {
        job = std::move(*pending_);
        pending_.reset();
        // Generations only grow: the request answers for the news too.
        if (again_) job.generation = std::max(job.generation, *again_);
      } else {
        again = again_;
      }
      // A new request reads the disk as it is now, too.
      again_.reset();
    }
    // last_ is the worker's alone: copied here, not on the window's thread, as 100,000 names take
    // a while.
    if (again) {
      if (!last_) continue;
      job = *last_;
      job.generation = *again;
    } else {
      last_ = job;
    }
    auto result = std::make_shared<PlanResult>();
    try {
      CheckedBatch checked = CheckBatch(PlanBatch(std::move(job.request)), job.listed);
      ForeseeRun(checked);
      result->plan = std::move(checked.plan);
      result->tempProblem = checked.tempProblem;
      result->ok = true;
    } catch (const Exception& error) {
      // The folder is gone or is another one: the list says so instead of guessing.
      result->problem = error.Message();
    }
    // Posted to the window's thread; dropped with the window if it is gone by then.
    QMetaObject::invokeMethod(
        receiver_,
        [done = done_, result, generation = job.generation] { done(result, generation); },
        Qt::QueuedConnection);
  }
}

}  // namespace ostrel
