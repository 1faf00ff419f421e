#pragma once

#include <string>

#include "platform/error_codes.h"

namespace ostrel {

// The file services the batches call. Relative paths resolve against the current directory, as
// the batches pass bare item names.

// mkdir with mode 0777 (the umask applies).
PlatformResult CreateFolder(const std::string& path);

// Copies a regular file (or a link to one) to target, replacing an existing file there. The copy
// is written under a temporary name in the target's folder and renamed into place only when
// complete, so a failure leaves neither a partial file nor a damaged earlier copy. Mode bits and
// the access and modification times (to the nanosecond) are kept. Anything but a regular file is
// refused without being opened for reading.
PlatformResult CopyFileReplacing(const std::string& source, const std::string& target);

// Renames source to target without ever replacing an existing different item. A rename that
// changes only the letter case works on a case-insensitive volume, where the target's spelling
// finds the source itself. Moving a name to itself succeeds and changes nothing.
PlatformResult MoveFileNoReplace(const std::string& source, const std::string& target);

}  // namespace ostrel
