#include "batch/batch_plan.h"

#include <cerrno>

#include "base/errors.h"
#include "base/name_index.h"
#include "base/translation.h"
#include "rules/name_case.h"
#include "rules/renumber.h"

namespace ostrel {

namespace {

constexpr const char* kSharedTarget = TrNoop("ほかの項目と同じ新しい名前になります");
constexpr const char* kTargetIsRenamed =
    TrNoop("新しい名前が、この変換で名前の変わる別の項目の名前です");

// Every name gets a step, even after a rule error: the loop goes on, and ruleErrorAt, set once,
// keeps the later steps from running. A name the rule finds no number in is Skipped, not an error.
void PlanRenumber(BatchPlan& plan) {
  const BatchRequest& request = plan.request;
  for (auto& name : plan.request.names) {
    BatchStep step{std::move(name), {}, {}, StepStatus::ToDo, ReasonCode::None};
    try {
      if (auto renamed = RenumberName(step.source, request.positionText, request.amountText)) {
        step.target = std::move(*renamed);
      } else {
        step.status = StepStatus::Skipped;
        step.reason = Tr("番号がありません");
        step.code = ReasonCode::NoNumber;
      }
    } catch (const EConvertError& error) {
      step.status = StepStatus::RuleError;
      step.reason = error.Message();
      step.code = ReasonCode::RuleError;
      // The kind is taken only while no earlier step failed, so it agrees with ruleErrorAt: with
      // errors at steps 3 and 7, both describe step 3.
      if (!plan.ruleErrorAt) plan.ruleErrorKind = RuleErrorKind::Convert;
    } catch (const EStringListError& error) {
      step.status = StepStatus::RuleError;
      step.reason = error.Message();
      step.code = ReasonCode::RuleError;
      if (!plan.ruleErrorAt) plan.ruleErrorKind = RuleErrorKind::ListIndex;
    }
    if (step.status == StepStatus::RuleError && !plan.ruleErrorAt) {
      plan.ruleErrorAt = plan.steps.size();
    }
    plan.steps.push_back(std::move(step));
  }
}

}  // namespace

NameRule CaseRuleOf(BatchOperation operation) {
  switch (operation) {
    case BatchOperation::Renumber: return nullptr;
    case BatchOperation::Lower: return &LowerName;
    case BatchOperation::Upper: return &UpperName;
  }
  return nullptr;
}

namespace {

void PlanCase(BatchPlan& plan) {
  const NameRule rule = CaseRuleOf(plan.request.operation);
  for (auto& name : plan.request.names) {
    // rule is never null here, since PlanBatch calls PlanCase only when the operation is not
    // Renumber.
    std::string target = rule(name);
    BatchStep step{std::move(name), std::move(target), {}, StepStatus::ToDo, ReasonCode::None};
    if (step.target == step.source) {
      step.status = StepStatus::Unchanged;
      step.code = ReasonCode::Unchanged;
    }
    plan.steps.push_back(std::move(step));
  }
}

// Only steps that will run can collide: the order of two renames to one name, or of a rename to
// a name another rename frees, would decide what is lost.
void MarkCollisions(BatchPlan& plan) {
  // The indexes read the names in the steps: no copy of a million names.
  const auto& steps = plan.steps;
  NameIndex byTarget(steps.size(),
                     [&steps](std::size_t i) -> std::string_view { return steps[i].target; });
  // Renumbered targets lie in "temp" and cannot meet a name freed in the folder, so for a
  // renumbering this index stays empty and the loop below does nothing.
  NameIndex renamedAway(plan.Renumbers() ? 0 : steps.size(),
                        [&steps](std::size_t i) -> std::string_view { return steps[i].source; });
  // Steps from the rule error on never run, so they neither claim nor free a name.
  const std::size_t reach = plan.ruleErrorAt ? *plan.ruleErrorAt : steps.size();
  for (std::size_t i = 0; i < reach && !plan.Renumbers(); ++i) {
    if (i + NameIndex::kAhead < reach) renamedAway.Prefetch(steps[i + NameIndex::kAhead].source);
    const BatchStep& step = plan.steps[i];
    // Only the sources of steps that will be renamed count as freed; an Unchanged item keeps its
    // name.
    if (step.status == StepStatus::ToDo) renamedAway.Insert(step.source, i);
  }
  for (std::size_t i = 0; i < reach; ++i) {
    if (i + NameIndex::kAhead < reach) {
      byTarget.Prefetch(steps[i + NameIndex::kAhead].target);
      renamedAway.Prefetch(steps[i + NameIndex::kAhead].target);
    }
    BatchStep& step = plan.steps[i];
    if (step.status != StepStatus::ToDo) continue;
    const std::size_t first = byTarget.Insert(step.target, i);
    if (first != i) {
      MarkConflict(plan.steps[first], Tr(kSharedTarget));
      MarkConflict(step, Tr(kSharedTarget));
      continue;
    }
    if (renamedAway.Find(step.target) != NameIndex::kAbsent)
      MarkConflict(step, Tr(kTargetIsRenamed));
  }
}

}  // namespace

const char* ReasonWord(ReasonCode code) {
  switch (code) {
    case ReasonCode::None: return "";
    case ReasonCode::Conflict: return "conflict";
    case ReasonCode::Exists: return "exists";
    case ReasonCode::NoNumber: return "no_number";
    case ReasonCode::Unchanged: return "unchanged";
    case ReasonCode::RuleError: return "rule_error";
    case ReasonCode::RuleStopped: return "rule_stopped";
    case ReasonCode::Cancelled: return "cancelled";
    case ReasonCode::Symlink: return "symlink";
    case ReasonCode::NotRegular: return "not_regular";
    case ReasonCode::Folder: return "folder";
    case ReasonCode::Permission: return "permission";
    case ReasonCode::ReadOnly: return "read_only";
    case ReasonCode::NameTooLong: return "name_too_long";
    case ReasonCode::NotFound: return "not_found";
    case ReasonCode::TempUnusable: return "temp_unusable";
    case ReasonCode::FolderKept: return "folder_kept";
    case ReasonCode::NoSpace: return "no_space";
    case ReasonCode::Failed: return "failed";
    case ReasonCode::ChangedSince: return "changed_since";
    case ReasonCode::SourceChanged: return "source_changed";
    case ReasonCode::NotEmpty: return "not_empty";
  }
  return "failed";
}

ReasonCode ReasonOfErrno(int errnoValue) {
  switch (errnoValue) {
    case EEXIST:
    // A rename onto a non-empty folder reports ENOTEMPTY, so this too means the new name is taken.
    case ENOTEMPTY: return ReasonCode::Exists;
    case ELOOP: return ReasonCode::Symlink;
    case EISDIR: return ReasonCode::Folder;
    case EACCES:
    case EPERM: return ReasonCode::Permission;
    case EROFS: return ReasonCode::ReadOnly;
    case ENAMETOOLONG: return ReasonCode::NameTooLong;
    case ENOENT: return ReasonCode::NotFound;
    case ENOSPC:
    case EDQUOT: return ReasonCode::NoSpace;
    case ECANCELED: return ReasonCode::Cancelled;
    default: return ReasonCode::Failed;
  }
}

void MarkConflict(BatchStep& step, const std::string& reason, ReasonCode code) {
  // A skipped, unchanged, rule-error or already conflicting step keeps its first reason and code.
  if (step.status != StepStatus::ToDo) return;
  step.status = StepStatus::Conflict;
  step.reason = reason;
  step.code = code;
}

void MarkFailure(BatchStep& step, const std::string& reason, ReasonCode code) {
  if (step.status != StepStatus::ToDo) return;
  step.status = StepStatus::Failed;
  step.reason = reason;
  step.code = code;
}

BatchPlan PlanBatch(BatchRequest request) {
  BatchPlan plan;
  plan.request = std::move(request);
  plan.steps.reserve(plan.request.names.size());
  if (plan.Renumbers()) {
    PlanRenumber(plan);
  } else {
    PlanCase(plan);
  }
  // The names now live in the steps; their husks go before the indexes are made.
  std::vector<std::string>().swap(plan.request.names);
  MarkCollisions(plan);
  return plan;
}

}  // namespace ostrel
