/*
 * Maps errno values to Windows-style codes, builds failed PlatformResults from them, and composes
 * the text the user sees, raised as EInOutError.
 */
#include "platform/error_codes.h"

#include <cerrno>

#include "base/errors.h"
#include "base/translation.h"

namespace ostrel {

int ErrorCodeFromErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS: return 5;
    case ENOSPC:
    case EDQUOT: return 101;
    case ENOMEDIUM:
    case ENXIO:
    case EIO: return 21;
    default: return errnoValue;
  }
}

bool ErrnoHasCode(int errnoValue) {
  const int code = ErrorCodeFromErrno(errnoValue);
  // ENOENT's value on Linux equals its code 2, so the inequality alone would wrongly call it
  // unnamed.
  return code != errnoValue || errnoValue == ENOENT;
}

PlatformResult PlatformResult::FromErrno(int errnoValue) {
  PlatformResult result;
  result.ok = false;
  result.code = ErrorCodeFromErrno(errnoValue);
  // Unnamed when the errno passed through unchanged. ENETUNREACH keeps 101, for example, which
  // Text then shows as a number rather than as disk full.
  result.unnamed = !ErrnoHasCode(errnoValue);
  result.errnoValue = errnoValue;
  return result;
}

PlatformResult PlatformResult::Refused(int errnoValue, std::string why) {
  // Keeps FromErrno's code and errno; only the text changes.
  PlatformResult result = FromErrno(errnoValue);
  result.why = std::move(why);
  return result;
}

namespace {

const char* PlainReason(int errnoValue) {
  switch (errnoValue) {
    case EEXIST:
    case ENOTEMPTY: return Tr("同じ名前の項目がすでにあります");
    case EBUSY:
    case ETXTBSY: return Tr("使用中です");
    case EISDIR: return Tr("フォルダです");
    case EXDEV: return Tr("別のボリュームにあります");
    case EFBIG: return Tr("ファイルが大きすぎます");
    case ECANCELED: return Tr("中止しました");
    case EAGAIN: return Tr("処理中に別の項目に置き換えられました");
    default: return nullptr;
  }
}

}  // namespace

void RaisePlatformError(const std::string& context, const PlatformResult& result) {
  // Without context the text stands alone; otherwise it reads "context: text".
  throw EInOutError(result.code, context.empty()
                                     ? result.Text()
                                     : Substitute(Tr("%1: %2"), {context, result.Text()}));
}

std::string PlatformResult::Text() const {
  // A given why wins over everything. The plain sentences apply only to unnamed errnos, and a note
  // is appended as "reason (note)".
  const char* plain = !why.empty() ? why.c_str() : unnamed ? PlainReason(errnoValue) : nullptr;
  const std::string reason = plain     ? plain
                             : unnamed ? OtherInOutErrorText(code)
                                       : InOutErrorText(code);
  return note.empty() ? reason : reason + " (" + note + ")";
}

}  // namespace ostrel
