// Any mount table gives drives in mount-point order, "/" always among them, each mount point once,
// and every drive is the volume of its own mount point.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/mount_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto volumes =
      ostrel::ParseMountInfo(std::string_view(reinterpret_cast<const char*>(data), size));
  if (volumes.empty() || volumes.front().mountPoint != "/") std::abort();
  for (std::size_t i = 1; i < volumes.size(); ++i) {
    if (!(volumes[i - 1].mountPoint < volumes[i].mountPoint)) std::abort();
  }
  for (const auto& volume : volumes) {
    const ostrel::Volume* holder = ostrel::VolumeOfPath(volumes, volume.mountPoint);
    if (volume.mountPoint.front() == '/' && holder != &volume) std::abort();
  }
  return 0;
}
