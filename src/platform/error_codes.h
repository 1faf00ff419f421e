#pragma once

#include <string>

namespace ostrel {

// The platform answers like the Windows calls it stands in for: a success flag and, on failure,
// a Windows-style error code. The layers above raise EInOutError with that code.
struct PlatformResult {
  bool ok = true;
  int code = 0;
  // An errno the table does not name stands for itself, and its number may equal a code the table
  // gives a text (ENETUNREACH is 101, "disk full"'s code): such a code is shown as a plain number.
  bool unnamed = false;
  // The errno it came from (0 for success), for callers that tell cases apart.
  int errnoValue = 0;
  // Something the user must know beyond the reason, such as where an item was left.
  std::string note;
  std::string why;

  static PlatformResult Success() { return {}; }
  static PlatformResult FromErrno(int errnoValue);
  // A failure whose errno alone would mislead (a link refused reads "bad file name"): the
  // sentence given is what the user is told.
  static PlatformResult Refused(int errnoValue, std::string why);
  explicit operator bool() const { return ok; }
  // What the user is told: the code's own text; for an errno the code table leaves without one
  // but the user can act on (an existing name, an item in use, a cancel), a plain sentence;
  // otherwise "I/O エラー (n)"; then the note.
  std::string Text() const;
};

// ENOENT -> 2; ENOTDIR, ENAMETOOLONG, ELOOP, EINVAL -> 3; EMFILE, ENFILE -> 4;
// EACCES, EPERM, EROFS -> 5; ENOSPC, EDQUOT -> 101; ENOMEDIUM, ENXIO, EIO -> 21;
// any other errno stands for itself.
int ErrorCodeFromErrno(int errnoValue);
bool ErrnoHasCode(int errnoValue);

// The one way a failure of the platform becomes the user's error (EInOutError with its code):
// the failure's text, after what was being done when context is given.
[[noreturn]] void RaisePlatformError(const std::string& context, const PlatformResult& result);

}  // namespace ostrel
