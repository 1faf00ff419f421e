#pragma once

#include <atomic>
#include <ostream>

#include "cli/cli_options.h"

namespace ostrel {

// Carries out a parsed command line, writing the report to out and the problems to err; returns
// the exit status. cancel (set by SIGINT) stops a batch between items and inside copies.
// errIsTerminal: err is a terminal, where a long batch shows its progress on one line.
int RunCli(const CliOptions& options, std::ostream& out, std::ostream& err,
           const std::atomic<bool>* cancel = nullptr, bool errIsTerminal = false);

}  // namespace ostrel
