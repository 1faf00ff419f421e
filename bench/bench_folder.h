#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ostrel::bench {

// A folder of count empty files with camera, Japanese and music names, made once and kept under
// $OSTREL_BENCH_DIR (or the temporary folder) for later runs.
inline std::string LargeFolder(int count) {
  const char* base = std::getenv("OSTREL_BENCH_DIR");
  const std::filesystem::path folder =
      std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
      ("ostrel-bench-" + std::to_string(count));
  if (!std::filesystem::exists(folder / ".done")) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) {
      const std::string name = (i % 3 == 0   ? "IMG_" + std::to_string(i) + ".JPG"
                                : i % 3 == 1 ? "写真" + std::to_string(i) + ".png"
                                             : "track " + std::to_string(i) + ".mp3");
      close(open((folder / name).c_str(), O_CREAT | O_WRONLY, 0644));
    }
    // Hidden, so that it is not one of the listed files.
    close(open((folder / ".done").c_str(), O_CREAT | O_WRONLY, 0644));
  }
  return folder.string();
}

}  // namespace ostrel::bench
