#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/error_codes.h"
#include "platform/folder_handle.h"

namespace ostrel {

// The file services the batches call. Every name is relative to an opened folder (a descriptor
// from OpenFolderAt), so an operation acts in that folder and nowhere else, whatever happens to
// paths meanwhile; nothing is followed through a link and nothing is ever replaced.

// Writes all of text to fd, again after a signal cut a write short. False, with errno set (EIO when
// the descriptor took nothing), when the rest could not be written.
bool WriteAll(int fd, std::string_view text);

// mkdirat with mode 0777 (the umask applies); EEXIST when anything has that name.
PlatformResult MakeFolderAt(int dirFd, const std::string& name);

// What a rename that takes the target's name with a placeholder first tells its caller, so that a
// record of the caller's can tell a placeholder a crash left (made, not yet renamed over) for its
// own, and never another program's item for one.
struct PlaceholderNotes {
  // Before a placeholder is made under name (relative to the target's folder), free an instant
  // ago. False, with errno set: the caller could not record it; it is not made, and the rename
  // fails with that errno.
  std::function<bool(const std::string& name)> before;
  // Once it is made: the placeholder's stamp and st_mode as the volume shows them.
  std::function<void(const std::string& name, const ItemStamp& made, mode_t mode)> made;
};

// Renames from to to within or between opened folders without ever replacing an item:
// renameat2 with RENAME_NOREPLACE; where the volume refuses that, link and unlink for files; where
// it has no links either, the target's name is first taken by an empty placeholder of our own,
// made exclusively (a file of mode 0, or a folder), and the item is renamed over that placeholder
// alone; notes, when given, are told of each placeholder.
PlatformResult RenameNoReplaceAt(int fromDir, const std::string& from, int toDir,
                                 const std::string& to, const PlaceholderNotes* notes = nullptr);

// Renames an item of the folder in place without ever replacing another one. A rename that
// changes only the letter case works on a case-insensitive volume, where the target's spelling
// finds the source itself: the item goes through a hidden name, staging (relative to dirFd) when
// given, else a random one; a staging name its caller can derive again finds the item should a
// crash leave it there. Moving a name to itself succeeds and changes nothing.
// notes as for RenameNoReplaceAt, for each of its renames.
PlatformResult MoveNoReplaceAt(int dirFd, const std::string& from, const std::string& to,
                               const std::string& staging = {},
                               const PlaceholderNotes* notes = nullptr);
// The same, the staging name made only when it is needed (a batch renames a million items, and
// hardly any of them ever goes through one).
PlatformResult MoveNoReplaceAt(int dirFd, const std::string& from, const std::string& to,
                               const std::function<std::string()>& stagingName,
                               const PlaceholderNotes* notes = nullptr);

// What a long copy reports and obeys between its chunks.
struct CopyControl {
  std::function<void(std::uint64_t bytesNow)> onBytes;  // bytes copied of this file so far
  const std::atomic<bool>* cancel = nullptr;            // set: ECANCELED, nothing left behind
  // Shared by the copies into one folder: set once the volume refuses to clone, so that the
  // rest do not ask again.
  bool* cloneRefused = nullptr;
  // Set, when given, to the stamp of the copy made, read from the copy itself.
  ItemStamp* made = nullptr;
  // Where the volume has no unnamed files: the hidden name (relative to the target's folder) the
  // copy is written under until complete, instead of a random one, so that its caller can find
  // again what a crash left behind. Made exclusively: EEXIST when anything has that name.
  std::string staging;
};

// Copies the regular file source of fromDir to target in toDir. A link (ELOOP), a FIFO, socket or
// device (EINVAL) or a folder (EISDIR) is refused without ever being opened for reading, so no
// writer waiting on a FIFO is released. The copy is written unnamed (or under a hidden temporary
// name where the volume has no unnamed files) and takes the target's name only when complete and
// only when nothing has that name (EEXIST otherwise), so a failure leaves neither a partial file
// nor a damaged earlier one. Permission bits and the access and modification times (to the
// nanosecond) are kept where the volume allows them; set-user-ID and set-group-ID never are (as
// with cp): the copy is owned by whoever runs the batch, and a program that ran as its source's
// owner must not come to run as them.
// Not std::filesystem::copy_file: it works on paths, not a checked folder handle, follows a link,
// and names the target while still writing it, so a failure would leave a partial file.
PlatformResult CopyFileAt(int fromDir, const std::string& source, int toDir,
                          const std::string& target, const CopyControl& control = {});

}  // namespace ostrel
