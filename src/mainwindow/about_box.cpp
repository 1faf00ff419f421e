/*
 * A non-modal message box with the version, a short description and the promise that batches can
 * be undone.
 */
#include "mainwindow/about_box.h"

#include <QGuiApplication>

#ifndef OSTREL_VERSION
// Builds that do not define the version show "unknown".
#define OSTREL_VERSION "unknown"
#endif

namespace ostrel {

AboutBox::AboutBox(QWidget* parent) : QMessageBox(parent) {
  setWindowTitle(tr("Ostrel について"));
  setIconPixmap(QGuiApplication::windowIcon().pixmap(64, 64));
  setTextFormat(Qt::RichText);
  setText(
      tr("<h3>Ostrel %1</h3>"
         "<p>フォルダ内の多数のファイルやフォルダの番号や大文字・小文字を一括で変換します。</p>")
          .arg(QStringLiteral(OSTREL_VERSION)));
  setInformativeText(
      tr("<p>どの変換も、「編集」→「元に戻す」(Ctrl+Z) またはコマンド "
         "<code style=\"white-space: nowrap\">ostrel-cli undo</code> "
         "で、そっくり元に戻せます。プログラムを閉じた後でも戻せます。</p>"
         "<p>ライセンス: プロプライエタリ (© 2026 Ostrel developers. All rights reserved.)</p>"));
  setStandardButtons(QMessageBox::Ok);
  // Non-modal, so the main window stays usable while the box is open.
  setWindowModality(Qt::NonModal);
}

}  // namespace ostrel
