#include <fcntl.h>
#include <QCommandLineParser>
#include <QSocketNotifier>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "app/error_box.h"
#include "app/t_application.h"
#include "base/language.h"
#include "base/translation.h"
#include "mainwindow/t_form1.h"
#include "text/code_page.h"
#include "translations/translations.h"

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
  // The language first: --help answers in it, without a display.
  ostrel::SetActiveLanguage(ostrel::LanguageFromEnvironment());
  QCoreApplication::setApplicationName(QStringLiteral("ostrel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(OSTREL_VERSION));
  QCommandLineParser parser;
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
  parser.addOption(help);
  parser.addOption(version);
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (!parser.parse(arguments) || parser.positionalArguments().size() > 1) {
    const std::string why = parser.errorText().isEmpty()
                                ? std::string(ostrel::Tr("開けるフォルダはひとつです"))
                                : parser.errorText().toStdString();
    std::fprintf(stderr, "ostrel: %s\n", why.c_str());
    return 2;
  }
  if (parser.isSet(help)) {
    std::fputs(
        ostrel::Tr("使い方: ostrel [FOLDER]\n"
                   "ひとつのフォルダの多数のファイルやフォルダの番号や大文字・小文字を一括で"
                   "変換するウィンドウを開きます。\n"
                   "\n"
                   "  -h, --help     この説明\n"
                   "  -v, --version  版\n"
                   "\n"
                   "FOLDER を指定すると、保存したフォルダの代わりにそのフォルダを開きます。\n"),
        stdout);
    return 0;
  }
  if (parser.isSet(version)) {
    std::printf("ostrel %s\n", OSTREL_VERSION);
    return 0;
  }

  ostrel::TApplication application(argc, argv);
  // Qt has set the locale from the environment by now; names are read in its encoding.
  ostrel::SetActiveCodePage(ostrel::CodePageForLocale());
  ostrel::InstallTranslators(application, ostrel::ActiveLanguage());
  ostrel::TForm1Environment environment;
  environment.startFolder = StartFolder(argc, argv);
  environment.services.report = ostrel::ShowErrorBox;
  ostrel::TForm1 form(environment);
  CloseOnTerminate(form);
  form.show();
  return application.exec();
}
