#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ostrel::test {

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// Runs program with args (no shell: every byte of an argument arrives as it is) and extra
// environment settings ("NAME=value"), capturing both outputs. whileRunning, if given, is called
// with the child's pid once it has started.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {},
                         const std::function<void(int pid)>& whileRunning = {});

// The LD_PRELOAD setting (and the sanitizer's order check off) that loads the fault shim.
std::vector<std::string> FaultShimEnvironment();

}  // namespace ostrel::test
