/*
 * Builds what the user is told when a batch ends. OutcomeMessage gathers lines: the "temp"
 * problem, the batch's notes, and one ProblemLine per conflicting or failed step. It also builds a
 * head from the rule error's text, a cancel summary and the count of problems. The short text
 * holds the head and the first lines, and the details hold every line. OutcomeOf keeps the message
 * and the rule error's kind, and RaiseOutcome throws it as the matching exception.
 */
#include "batch/batch_report.h"

#include <vector>

#include "base/errors.h"
#include "base/translation.h"
#include "text/name_text.h"

namespace ostrel {

namespace {

// Enough lines to act on without filling the screen; the details hold every one.
constexpr std::size_t kShownLines = 8;

bool IsProblem(const BatchStep& step) {
  return step.status == StepStatus::Conflict || step.status == StepStatus::Failed;
}

bool IsCancelled(const BatchStep& step) {
  return step.status == StepStatus::NotRun && step.code == ReasonCode::Cancelled;
}

}  // namespace

std::string ShownTarget(const BatchPlan& plan, const BatchStep& step) {
  if (step.target.empty()) return {};
  // Renumbering targets are names inside "temp", so they are shown as "temp/NAME".
  return plan.Renumbers() ? InTemp(step.target) : step.target;
}

std::string ProblemLine(const BatchPlan& plan, const BatchStep& step) {
  // Messages are UTF-8 whatever the names' code page: names are decoded into them here.
  const std::string source = DisplayName(step.source);
  const std::string target = DisplayName(ShownTarget(plan, step));
  // Without a target the line is just "OLD: reason".
  return (target.empty() ? source : source + " → " + target) + ": " + step.reason;
}

BatchMessage OutcomeMessage(const CheckedBatch& batch) {
  const BatchPlan& plan = batch.plan;
  std::vector<std::string> lines;
  if (!batch.tempProblem.empty()) lines.push_back(batch.tempProblem);
  lines.insert(lines.end(), batch.notes.begin(), batch.notes.end());
  std::size_t problems = 0;
  std::size_t cancelled = 0;
  for (const auto& step : plan.steps) {
    cancelled += IsCancelled(step) ? 1 : 0;
    if (!IsProblem(step)) continue;
    lines.push_back(ProblemLine(plan, step));
    ++problems;
  }

  BatchMessage message;
  std::string head;
  if (plan.ruleErrorAt) {
    head = plan.steps[*plan.ruleErrorAt].reason;
    // Example: with 10 steps and the rule error at step 6, steps 7 to 9 make 3 later items. The
    // failing step itself is told only through its reason in the head.
    const std::size_t later = plan.steps.size() - *plan.ruleErrorAt - 1;
    if (later > 0) {
      head += "\n" + Substitute(TrN("あとの %1 個の項目は処理していません", later),
                                {std::to_string(later)});
    }
  }
  if (cancelled > 0) {
    std::size_t done = 0;
    // Cancelled steps are NotRun with the Cancelled code, and only Done steps count as converted,
    // so conflicts and failures are in neither number.
    for (const auto& step : plan.steps) done += step.status == StepStatus::Done ? 1 : 0;
    if (!head.empty()) head += "\n";
    head += Substitute(Tr("中止しました: %1 個を変換し、%2 個は変換していません"),
                       {std::to_string(done), std::to_string(cancelled)});
  }
  if (problems > 0) {
    if (!head.empty()) head += "\n";
    head +=
        Substitute(TrN("%1 個の項目を変換できませんでした", problems), {std::to_string(problems)});
  }
  if (head.empty() && lines.empty()) return message;
  message.text = head;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    message.details += (i ? "\n" : "") + lines[i];
    if (i < kShownLines) message.text += (message.text.empty() ? "" : "\n") + lines[i];
  }
  if (lines.size() > kShownLines) {
    const std::size_t more = lines.size() - kShownLines;
    message.text +=
        "\n" + Substitute(TrN("ほか %1 個 (詳細に全部あります)", more), {std::to_string(more)});
  }
  return message;
}

BatchOutcome OutcomeOf(const CheckedBatch& batch) {
  BatchOutcome outcome{OutcomeMessage(batch), std::nullopt};
  if (batch.plan.ruleErrorAt) outcome.ruleError = batch.plan.ruleErrorKind;
  return outcome;
}

void RaiseOutcome(const BatchOutcome& outcome) {
  const BatchMessage& message = outcome.message;
  if (message.text.empty()) return;
  if (outcome.ruleError == RuleErrorKind::ListIndex) {
    throw EStringListError(message.text, message.details);
  }
  if (outcome.ruleError) throw EConvertError(message.text, message.details);
  throw EInOutError(0, message.text, message.details);
}

void RaiseOutcome(const CheckedBatch& batch) { RaiseOutcome(OutcomeOf(batch)); }

}  // namespace ostrel
