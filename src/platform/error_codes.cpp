#include "platform/error_codes.h"

#include <cerrno>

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

PlatformResult PlatformResult::FromErrno(int errnoValue) {
  return {false, ErrorCodeFromErrno(errnoValue)};
}

}  // namespace ostrel
