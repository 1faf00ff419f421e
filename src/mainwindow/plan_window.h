#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "batch/batch_engine.h"

class QLabel;
class QPushButton;
class QTableView;

namespace ostrel {

// The rows of a checked plan: the name now, the name after, and the status in words.
class PlanModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void Replace(BatchPlan plan);
  const BatchPlan& Plan() const { return plan_; }
  // The status a row shows, in words.
  std::string StatusText(int row) const;
  bool IsConflict(int row) const;
  std::size_t Conflicts() const { return conflicts_; }

private:
  BatchPlan plan_;
  std::size_t conflicts_ = 0;
};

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
  void Request(BatchRequest request, FileIdentity listed, std::uint64_t generation);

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
  bool stop_ = false;
  std::thread thread_;
};

// "変換一覧": every selected item with its new name and whether the batch would do it, beside the
// main window and following it live. Its convert button is the main window's.
class PlanWindow : public QWidget {
  Q_OBJECT
public:
  explicit PlanWindow(QWidget* mainWindow);
  ~PlanWindow() override;

  // Asks for the list of this request; it shows once planned and checked, unless a newer request
  // came meanwhile.
  void Request(BatchRequest request, FileIdentity listed);
  // Shows a reason instead of rows (the list shows another folder than the window).
  void ShowProblem(const std::string& problem);
  // Whether the rows show the newest request.
  bool UpToDate() const { return shown_ == requested_; }

  PlanModel& Model() { return model_; }
  QTableView* Table() const { return table_; }
  QLabel* Summary() const { return summary_; }
  QPushButton* ConvertButton() const { return convert_; }

private:
  void Show(PlanResult& result);

  PlanModel model_;
  std::uint64_t requested_ = 0;
  std::uint64_t shown_ = 0;
  std::unique_ptr<PlanWorker> worker_;
  QTableView* table_;
  QLabel* summary_;
  QPushButton* convert_;
};

}  // namespace ostrel
