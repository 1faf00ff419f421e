#include <malloc.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <iostream>

#include "base/language.h"
#include "base/translation.h"
#include "cli/cli_run.h"
#include "text/code_page.h"

namespace {

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) { interrupted.store(true); }

}  // namespace

int main(int argc, char** argv) {
  // Blocks of a quarter MiB and more are mapped on their own and given back when freed. Left to
  // itself glibc raises that bound as large blocks come and go, and then keeps the freed room of a
  // million names in its heap: a quarter more peak memory for a large folder.
  (void)mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  std::ios::sync_with_stdio(false);
  // Only the encoding of names comes from the C locale (collation is ICU's, times are numeric):
  // loading every other category would cost a short command a good part of its start.
  std::setlocale(LC_CTYPE, "");
  // Names are read in the locale's encoding, as the window reads them.
  ostrel::SetActiveCodePage(ostrel::CodePageForLocale());
  // Texts in the language the locale variables ask for; the catalogs are built in, so no other
  // part of the C locale is needed for them.
  ostrel::SetActiveLanguage(ostrel::LanguageFromEnvironment());

  ostrel::CliOptions options;
  try {
    options = ostrel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const ostrel::UsageError& error) {
    std::cerr << "ostrel-cli: " << error.what() << "\n"
              << ostrel::Tr("ostrel-cli --help で使い方を表示します") << "\n";
    return ostrel::kExitUsage;
  }
  // Ctrl+C, and a polite end (SIGTERM, a closed terminal's SIGHUP), ask the batch to stop after the
  // item in progress; the report is still printed and the journal says how far it got.
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  const int status =
      ostrel::RunCli(options, std::cout, std::cerr, &interrupted, ::isatty(STDERR_FILENO) == 1);
  std::cout.flush();
  return interrupted.load() && status != ostrel::kExitUsage ? ostrel::kExitInterrupted : status;
}
