#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "batch/batch_engine.h"
#include "browser/folder_follower.h"
#include "browser/services.h"
#include "mainwindow/plan_model.h"
#include "mainwindow/plan_worker.h"

class QLabel;
class QPushButton;
class QTableView;

namespace ostrel {

// "変換一覧": every selected item with its new name and whether the batch would do it, beside the
// main window and following it live. Its convert button is the main window's.
class PlanWindow : public QWidget {
  Q_OBJECT
public:
  // services: where it watches the disk, and while when it must not (the window's batch runs).
  explicit PlanWindow(QWidget* mainWindow, const Services& services = {});
  ~PlanWindow() override;

  // Asks for the list of this request; it shows once planned and checked, unless a newer request
  // came meanwhile. Until the next one, a change in its "temp" folder (where renumbering puts its
  // new names, which the window's lists do not show) checks it again.
  void Request(BatchRequest request, const FileIdentity& listed);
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
  std::unique_ptr<FolderFollower> tempFollower_;
  QTableView* table_;
  QLabel* summary_;
  QPushButton* convert_;
};

}  // namespace ostrel
