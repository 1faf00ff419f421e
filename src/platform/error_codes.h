#pragma once

namespace ostrel {

// The platform answers like the Windows calls it stands in for: a success flag and, on failure,
// a Windows-style error code. The layers above raise EInOutError with that code.
struct PlatformResult {
  bool ok = true;
  int code = 0;

  static PlatformResult Success() { return {}; }
  static PlatformResult FromErrno(int errnoValue);
  explicit operator bool() const { return ok; }
};

// ENOENT -> 2; ENOTDIR, ENAMETOOLONG, ELOOP, EINVAL -> 3; EMFILE, ENFILE -> 4;
// EACCES, EPERM, EROFS -> 5; ENOSPC, EDQUOT -> 101; ENOMEDIUM, ENXIO, EIO -> 21;
// any other errno stands for itself.
int ErrorCodeFromErrno(int errnoValue);

}  // namespace ostrel
