#include <fcntl.h>
#include <QCommandLineParser>
#include <QSocketNotifier>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "app/error_box.h"
#include "app/t_application.h"
#include "mainwindow/t_form1.h"
#include "platform/code_page.h"

#ifndef OSTREL_VERSION
#define OSTREL_VERSION "unknown"
#endif

namespace {

// The folder named on the command line, as raw bytes (a Linux name need not be valid UTF-8), made
// absolute against the folder the program was started in; empty for none.
std::string StartFolder(int argc, char** argv) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (optionsEnded || arg.empty() || arg[0] != '-') {
      std::error_code error;
      const auto absolute = std::filesystem::absolute(arg, error);
      return error ? arg : absolute.lexically_normal().string();
    }
  }
  return {};
}

// SIGTERM and SIGHUP (a logout, a closed terminal) end the program as closing the window does: a
// batch stops after the item in progress and is recorded as stopped. The handler only writes a
// byte; the window is closed from the event loop.
int signalPipe[2] = {-1, -1};

extern "C" void OnTerminate(int) {
  const char byte = 1;
  (void)!::write(signalPipe[1], &byte, 1);
}

void CloseOnTerminate(QWidget& window) {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char byte = 0;
    while (::read(signalPipe[0], &byte, 1) > 0) {
    }
    window.close();
  });
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer without a display.
  QCoreApplication::setApplicationName(QStringLiteral("ostrel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(OSTREL_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Renumbers or changes the case of many files or folders of one folder at once."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("folder"),
                               QStringLiteral("The folder to open, instead of the saved one."),
                               QStringLiteral("[folder]"));
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (!parser.parse(arguments) || parser.positionalArguments().size() > 1) {
    std::fprintf(stderr, "ostrel: %s\n",
                 parser.errorText().isEmpty() ? "only one folder can be opened"
                                              : parser.errorText().toLocal8Bit().constData());
    return 2;
  }
  if (parser.isSet(help)) {
    QString text = parser.helpText();
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("ostrel"));
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::printf("ostrel %s\n", OSTREL_VERSION);
    return 0;
  }

  ostrel::TApplication application(argc, argv);
  // Qt has set the locale from the environment by now; names are read in its encoding.
  ostrel::SetActiveCodePage(ostrel::CodePageForLocale());
  ostrel::TForm1Environment environment;
  environment.startFolder = StartFolder(argc, argv);
  environment.services.report = ostrel::ShowErrorBox;
  ostrel::TForm1 form(environment);
  CloseOnTerminate(form);
  form.show();
  return application.exec();
}
