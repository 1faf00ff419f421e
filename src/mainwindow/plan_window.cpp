#include "mainwindow/plan_window.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/errors.h"
#include "batch/batch_report.h"
#include "browser/glyphs.h"

namespace ostrel {

int PlanModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(plan_.steps.size());
}

int PlanModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

std::string PlanModel::StatusText(int row) const {
  const auto i = static_cast<std::size_t>(row);
  const BatchStep& step = plan_.steps[i];
  if (!plan_.Reaches(i) && step.status != StepStatus::RuleError) {
    return "処理されません (前の項目の規則の誤りで打ち切り)";
  }
  switch (step.status) {
    case StepStatus::ToDo: return "変換します";
    case StepStatus::Unchanged: return "変わりません (すでにその名前です)";
    case StepStatus::Skipped: return "対象外 (番号がありません)";
    case StepStatus::Conflict: return "衝突: " + step.reason;
    case StepStatus::RuleError: return "規則の誤り: " + step.reason;
    default: return step.reason;
  }
}

bool PlanModel::IsConflict(int row) const {
  const StepStatus status = plan_.steps[static_cast<std::size_t>(row)].status;
  return status == StepStatus::Conflict || status == StepStatus::RuleError;
}

QVariant PlanModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const BatchStep& step = plan_.steps[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    // Rows are made into text only when they are on screen: 100,000 rows cost nothing up front.
    switch (index.column()) {
      case 0: return ShownName(step.source);
      case 1: return ShownName(ShownTarget(plan_, step));
      default: return QString::fromStdString(StatusText(index.row()));
    }
  }
  if (role == Qt::ForegroundRole && IsConflict(index.row())) return QBrush(Qt::red);
  if (role == Qt::ToolTipRole && index.column() == 2) {
    return QString::fromStdString(StatusText(index.row()));
  }
  return {};
}

QVariant PlanModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case 0: return QStringLiteral("今の名前");
    case 1: return QStringLiteral("変換後の名前");
    default: return QStringLiteral("状態");
  }
}

void PlanModel::Replace(BatchPlan plan) {
  beginResetModel();
  plan_ = std::move(plan);
  conflicts_ = 0;
  for (int row = 0; row < rowCount(); ++row) conflicts_ += IsConflict(row) ? 1 : 0;
  endResetModel();
}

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

void PlanWorker::Request(BatchRequest request, FileIdentity listed, std::uint64_t generation) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    pending_ = Job{std::move(request), listed, generation};
  }
  wake_.notify_one();
}

void PlanWorker::Loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
      if (stop_) return;
      job = std::move(*pending_);
      pending_.reset();
    }
    auto result = std::make_shared<PlanResult>();
    try {
      CheckedBatch checked = CheckBatch(PlanBatch(std::move(job.request)), job.listed);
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

PlanWindow::PlanWindow(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window) {
  worker_ = std::make_unique<PlanWorker>(
      this, [this](const std::shared_ptr<PlanResult>& result, std::uint64_t generation) {
        if (generation != requested_) return;  // a newer request is on its way
        shown_ = generation;
        Show(*result);
      });
  setWindowTitle(QStringLiteral("変換一覧"));
  resize(760, 420);
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableView(this);
  table_->setModel(&model_);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
  convert_ = new QPushButton(QStringLiteral("変換"), this);
  bottom->addWidget(summary_, 1);
  bottom->addWidget(convert_);
  layout->addLayout(bottom);
}

PlanWindow::~PlanWindow() = default;

void PlanWindow::Request(BatchRequest request, FileIdentity listed) {
  worker_->Request(std::move(request), listed, ++requested_);
}

void PlanWindow::ShowProblem(const std::string& problem) {
  shown_ = ++requested_;
  PlanResult result;
  result.problem = problem;
  Show(result);
}

void PlanWindow::Show(PlanResult& result) {
  if (!result.ok) {
    model_.Replace({});
    summary_->setText(QString::fromStdString(result.problem));
    convert_->setEnabled(false);
    return;
  }
  const std::size_t rows = result.plan.steps.size();
  model_.Replace(std::move(result.plan));
  std::string text =
      std::to_string(rows) + " 件中 " + std::to_string(model_.Conflicts()) + " 件が衝突";
  if (!result.tempProblem.empty()) text += " (" + result.tempProblem + ")";
  summary_->setText(QString::fromStdString(text));
  convert_->setEnabled(rows > 0);
}

}  // namespace ostrel
