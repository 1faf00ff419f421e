#pragma once

#include <QAbstractTableModel>
#include <cstddef>
#include <string>

#include "batch/batch_plan.h"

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

}  // namespace ostrel
