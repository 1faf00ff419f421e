#include "platform/error_codes.h"

#include <cerrno>

#include "base/errors.h"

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
  return code != errnoValue || errnoValue == ENOENT;
}

PlatformResult PlatformResult::FromErrno(int errnoValue) {
  PlatformResult result;
  result.ok = false;
  result.code = ErrorCodeFromErrno(errnoValue);
  result.unnamed = !ErrnoHasCode(errnoValue);
  return result;
}

std::string PlatformResult::Text() const {
  const std::string reason = unnamed ? OtherInOutErrorText(code) : InOutErrorText(code);
  return note.empty() ? reason : reason + " (" + note + ")";
}

}  // namespace ostrel
