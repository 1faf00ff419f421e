/*
 * Reset closes any descriptor still held and leaves the holder empty.
 */
#include "platform/unique_fd.h"

#include <unistd.h>

namespace ostrel {

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace ostrel
