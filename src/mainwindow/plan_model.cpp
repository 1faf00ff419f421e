/*
 * Presents a BatchPlan as a three-column read-only table: the current name, the target name and
 * the status in words. Replace swaps in a whole plan inside a model reset and recounts conflicts,
 * so Conflicts always matches the rows. data builds each cell's text on request from the stored
 * steps.
 */
#include "mainwindow/plan_model.h"

#include <QBrush>

#include "base/translation.h"
#include "batch/batch_report.h"
#include "browser/glyphs.h"
#include "browser/shown_name.h"

namespace ostrel {

int PlanModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows, one per step, with the count narrowed to int.
  return parent.isValid() ? 0 : static_cast<int>(plan_.steps.size());
}

int PlanModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

std::string PlanModel::StatusText(int row) const {
  const auto i = static_cast<std::size_t>(row);
  const BatchStep& step = plan_.steps[i];
  // A step the plan does not reach shows the cut-off text whatever its own status. The rule-error
  // step itself is the exception and still shows its reason.
  if (!plan_.Reaches(i) && step.status != StepStatus::RuleError) {
    return Tr("処理されません (前の項目の規則の誤りで打ち切り)");
  }
  switch (step.status) {
    case StepStatus::ToDo: return Tr("変換します");
    case StepStatus::Unchanged: return Tr("変わりません (すでにその名前です)");
    case StepStatus::Skipped: return Tr("対象外 (番号がありません)");
    case StepStatus::Conflict: return Substitute(Tr("衝突: %1"), {step.reason.str()});
    case StepStatus::RuleError: return Substitute(Tr("規則の誤り: %1"), {step.reason.str()});
    // A plan is shown before it runs; a step that has run says what became of it.
    case StepStatus::NotRun:
    case StepStatus::Done:
    // These statuses show the step's reason text unchanged.
    case StepStatus::Failed: return step.reason;
  }
  // Reached only when the status holds a value outside the enum's named cases.
  return step.reason;
}

bool PlanModel::IsConflict(int row) const {
  const StepStatus status = plan_.steps[static_cast<std::size_t>(row)].status;
  // Rule errors count as conflicts here: both are painted red and both add to the window's
  // conflict count.
  return status == StepStatus::Conflict || status == StepStatus::RuleError;
}

QVariant PlanModel::data(const QModelIndex& index, int role) const {
  // Guards against a stale index that is past the end of a shorter plan.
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
  // A conflict or rule-error row is red in all three columns.
  if (role == Qt::ForegroundRole && IsConflict(index.row())) return QBrush(Qt::red);
  // The status text may be wider than its column, so the tooltip repeats it in full.
  if (role == Qt::ToolTipRole && index.column() == 2) {
    return QString::fromStdString(StatusText(index.row()));
  }
  return {};
}

QVariant PlanModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case 0: return tr("今の名前");
    case 1: return tr("変換後の名前");
    default: return tr("状態");
  }
}

void PlanModel::Replace(BatchPlan plan) {
  beginResetModel();
  plan_ = std::move(plan);
  conflicts_ = 0;
  // Counted once per Replace, inside the reset, so Conflicts is a plain read afterwards.
  for (int row = 0; row < rowCount(); ++row) conflicts_ += IsConflict(row) ? 1 : 0;
  endResetModel();
}

}  // namespace ostrel
