#include "app/t_application.h"
#include "mainwindow/t_form1.h"
#include "platform/code_page.h"

int main(int argc, char** argv) {
  ostrel::TApplication application(argc, argv);
  // Qt has set the locale from the environment by now; names are read in its encoding.
  ostrel::SetActiveCodePage(ostrel::CodePageForLocale());
  ostrel::TForm1 form;
  form.show();
  return application.exec();
}
