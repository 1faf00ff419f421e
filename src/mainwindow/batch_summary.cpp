/*
 * Turns the outcome of a batch or an undo into one status-bar line. TallyBatch counts the plan's
 * steps by status. BatchSummary builds one phrase for the done count and one for each nonzero
 * other count, in a fixed order, and joins them. UndoSummary does the same for an undo's items.
 * Every counted phrase goes through Counted so that a translation can pick its plural form.
 */
#include "mainwindow/batch_summary.h"

#include <QCoreApplication>
#include <QStringList>

#include "batch/undo.h"

namespace ostrel {

namespace {

// Qt's %n form: count picks the plural form and replaces %n. The size_t is narrowed to int for the
// translator.
QString Counted(const char* text, std::size_t count) {
  return QCoreApplication::translate("BatchSummary", text, nullptr, static_cast<int>(count));
}

}  // namespace

BatchTally TallyBatch(const CheckedBatch& batch) {
  BatchTally tally;
  tally.operation = batch.plan.request.operation;
  tally.makeFolders = batch.plan.request.makeFolders;
  tally.stopped = batch.stopped;
  for (const BatchStep& step : batch.plan.steps) {
    switch (step.status) {
      case StepStatus::Done: ++tally.done; break;
      case StepStatus::Unchanged: ++tally.unchanged; break;
      case StepStatus::Skipped: ++tally.skipped; break;
      case StepStatus::Conflict: ++tally.conflicts; break;
      case StepStatus::Failed: ++tally.failed; break;
      // A rule error sets a flag rather than a count, so the summary says the batch was cut short
      // once however many steps carry it.
      case StepStatus::RuleError: tally.ruleError = true; break;
      // A step still to do when the batch is over was never reached.
      case StepStatus::ToDo:
      case StepStatus::NotRun: ++tally.notRun; break;
    }
  }
  return tally;
}

QString BatchSummary(const BatchTally& tally, bool undoable) {
  QStringList parts;
  // The done phrase always comes first, even for zero. Case conversions say items were renamed.
  // Renumbering says folders were made in temp when makeFolders is set, and copies were made there
  // otherwise.
  if (tally.operation != BatchOperation::Renumber) {
    parts << Counted(QT_TRANSLATE_N_NOOP("BatchSummary", "%n 件の名前を変えました"), tally.done);
  } else if (tally.makeFolders) {
    parts << Counted(QT_TRANSLATE_N_NOOP("BatchSummary", "temp にフォルダを %n 件作りました"),
                     tally.done);
  } else {
    parts << Counted(QT_TRANSLATE_N_NOOP("BatchSummary", "%n 件を temp にコピーしました"),
                     tally.done);
  }
  if (tally.unchanged > 0)
    parts << Counted(QT_TRANSLATE_N_NOOP("BatchSummary", "%n 件は変更なし"), tally.unchanged);
  if (tally.skipped > 0)
    parts << Counted(QT_TRANSLATE_N_NOOP("BatchSummary", "%n 件は番号なし"), tally.skipped);
  if (tally.conflicts > 0)
    parts << Counted(QT_TRANSLATE_N_NOOP("BatchSummary", "%n 件が衝突"), tally.conflicts);
  if (tally.failed > 0)
    parts << Counted(QT_TRANSLATE_N_NOOP("BatchSummary", "%n 件が失敗"), tally.failed);
  if (tally.ruleError) parts << QCoreApplication::translate("BatchSummary", "規則の誤りで打ち切り");
  if (tally.notRun > 0)
    parts << Counted(QT_TRANSLATE_N_NOOP("BatchSummary", "%n 件は未処理"), tally.notRun);
  // Example: with done 3 and conflicts 1, the two phrases are joined with the translated
  // separator. A stopped batch then gets the cancelled prefix in front of the whole line.
  QString text = parts.join(QCoreApplication::translate("BatchSummary", "、"));
  if (tally.stopped) text = QCoreApplication::translate("BatchSummary", "中止しました: ") + text;
  // The undo hint is added only when something was done: a journaled batch that changed nothing
  // gets no hint.
  if (undoable && tally.done > 0) {
    text += QCoreApplication::translate("BatchSummary", " — Ctrl+Z で元に戻せます");
  }
  return text;
}

QString UndoSummary(const UndoOutcome& outcome) {
  std::size_t done = 0;
  std::size_t failed = 0;
  // Only Done and Failed items are counted; items with any other status appear in neither phrase.
  for (const UndoItem& item : outcome.items) {
    if (item.status == StepStatus::Done) ++done;
    if (item.status == StepStatus::Failed) ++failed;
  }
  QString text = Counted(QT_TRANSLATE_N_NOOP("BatchSummary", "%n 件を元に戻しました"), done);
  if (failed > 0) {
    text += QCoreApplication::translate("BatchSummary", "、") +
            Counted(QT_TRANSLATE_N_NOOP("BatchSummary", "%n 件は戻せませんでした"), failed);
  }
  return text;
}

}  // namespace ostrel
