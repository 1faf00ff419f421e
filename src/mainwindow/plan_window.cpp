/*
 * Shows a live table of what a batch would do. Each Request gets a rising generation number and is
 * passed to a PlanWorker. The worker's result comes back on the window's thread and is shown only
 * if its generation still equals requested_, so late answers to older requests are dropped. A
 * FolderFollower on the folder's temp subfolder asks the worker again, with a new generation, when
 * that folder changes. ShowProblem also takes a new generation, so any result still in flight is
 * ignored.
 */
#include "mainwindow/plan_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/path_text.h"

namespace ostrel {

PlanWindow::PlanWindow(QWidget* mainWindow, const Services& services)
    : QWidget(mainWindow, Qt::Window) {
  worker_ = std::make_unique<PlanWorker>(
      this, [this](const std::shared_ptr<PlanResult>& result, std::uint64_t generation) {
        // Example: with requested_ at 5, a late result for 4 is dropped; only result 5 sets shown_
        // and makes UpToDate true.
        if (generation != requested_) return;  // a newer request is on its way
        shown_ = generation;
        Show(*result);
      });
  tempFollower_ = std::make_unique<FolderFollower>(*services.watcher, services.holdFollow, this);
  tempFollower_->due = [this] {
    // Hidden, it is asked again when it shows.
    if (isVisible()) worker_->Again(++requested_);
    tempFollower_->ReadingDone();
  };
  setWindowTitle(tr("変換一覧"));
  resize(760, 420);
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableView(this);
  table_->setModel(&model_);
  // A read-only view: rows cannot be selected or edited.
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Every row has the same fixed height taken from the font, so no row is measured on its own.
  table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setColumnWidth(0, 190);
  table_->setColumnWidth(1, 190);
  table_->setWordWrap(false);
  layout->addWidget(table_);
  auto* bottom = new QHBoxLayout;
  summary_ = new QLabel(this);
  summary_->setTextFormat(Qt::PlainText);
  convert_ = new QPushButton(tr("変換"), this);
  bottom->addWidget(summary_, 1);
  bottom->addWidget(convert_);
  layout->addLayout(bottom);
}

PlanWindow::~PlanWindow() = default;

void PlanWindow::Request(BatchRequest request, const FileIdentity& listed) {
  // A "temp" not there yet is made inside the folder, whose list follows it and asks again.
  (void)tempFollower_->Follow(JoinPath(request.folder, kTempFolder));
  tempFollower_->Settle();
  worker_->Request(std::move(request), listed, ++requested_);
}

void PlanWindow::ShowProblem(const std::string& problem) {
  tempFollower_->Stop();  // nothing is planned to check again
  // Taking a new generation here makes any pending worker result fail the check in the callback,
  // so it cannot overwrite the problem.
  shown_ = ++requested_;
  PlanResult result;
  result.problem = problem;
  Show(result);
}

void PlanWindow::Show(PlanResult& result) {
  if (!result.ok) {
    // A failed result clears the rows, shows the reason as the summary and disables convert.
    model_.Replace({});
    summary_->setText(QString::fromStdString(result.problem));
    convert_->setEnabled(false);
    return;
  }
  // Read before the move, since result.plan is not read after it.
  const std::size_t rows = result.plan.steps.size();
  model_.Replace(std::move(result.plan));
  QString text = tr("%1 件中 %2 件が衝突").arg(rows).arg(model_.Conflicts());
  if (!result.tempProblem.empty()) {
    // A problem with the temp folder is added in parentheses after the conflict count.
    text += QStringLiteral(" (%1)").arg(QString::fromStdString(result.tempProblem));
  }
  summary_->setText(text);
  // An empty plan leaves nothing to convert, so the button is disabled even though no conflict was
  // found.
  convert_->setEnabled(rows > 0);
}

}  // namespace ostrel
