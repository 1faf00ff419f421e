/*
 * Builds the built-in usage guide. It is a read-only text browser filled with fixed HTML, with a
 * single close button that rejects the dialog.
 */
#include "mainwindow/guide_window.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ostrel {

GuideWindow::GuideWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Ostrel の使い方"));
  auto* layout = new QVBoxLayout(this);
  text_ = new QTextBrowser(this);
  // Links are not followed inside the browser, so a click cannot replace the guide with another
  // page.
  text_->setOpenLinks(false);
  // Written as the window shows itself, control by control, in the order a first batch takes.
  text_->setHtml(tr(
      "<h3>Ostrel の使い方</h3>"
      "<ol>"
      "<li>左上でドライブを、その下のフォルダ一覧でフォルダを選びます "
      "(ダブルクリックで開きます)。</li>"
      "<li>右上で「File」(ファイル) か「Folder」(フォルダ) "
      "を選び、右の一覧で変換する項目を選びます "
      "(Ctrl+クリック、Shift+クリック、Ctrl+A で複数選べます)。</li>"
      "<li>「数値」ページ: 「位置」は名前の何番目の数字を変えるか、「増減」はいくつ足すか "
      "(マイナスで引きます) です。桁数はそのまま保たれます。結果は元の名前のまま残し、"
      "新しい名前のコピーをサブフォルダ temp に作ります。</li>"
      "<li>「文字」ページ: 「種類」で大文字→小文字 か 小文字→大文字 を選びます。"
      "名前はその場で変わります。</li>"
      "<li>「サンプル」に最初に選んだ項目の変換前と変換後が出ます。"
      "すべての項目の新しい名前と衝突は「表示」→「変換一覧」(Ctrl+L) で確かめられます。</li>"
      "<li>「変換」(Alt+M) で実行します。結果はウィンドウ下の行に出ます。</li>"
      "</ol>"
      "<p><b>元に戻す:</b> どの変換も「編集」→「元に戻す」(Ctrl+Z) で、そっくり元に戻せます。"
      "プログラムを閉じた後でも、コマンド <code style=\"white-space: nowrap\">ostrel-cli "
      "undo</code> でも戻せます。</p>"
      "<p><b>安全のために:</b> 既存のファイルやフォルダを上書きすることはありません。"
      "ぶつかる項目は「衝突」として残し、ほかの項目の変換は続けます。</p>"
      "<p>詳しくは <code>man ostrel</code> と <code>man ostrel-cli</code> を見てください。</p>"));
  layout->addWidget(text_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(tr("閉じる"));
  // The Close button reports rejected, which closes the dialog the same way Escape does.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Fixed starting size; the user may resize from there.
  resize(520, 440);
}

}  // namespace ostrel
