#include "mainwindow/t_label.h"

#include "platform/name_text.h"

namespace ostrel {

QString AccessKeyHtml(const QString& caption) {
  QString html;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    QString ch = caption.mid(i, 1);
    bool underline = false;
    if (caption[i] == u'&' && i + 1 < caption.size()) {
      ++i;
      underline = caption[i] != u'&';
      ch = caption.mid(i, 1);
    } else if (caption[i] == u'&') {
      continue;  // a trailing "&" marks nothing
    }
    if (caption[i].isHighSurrogate() && i + 1 < caption.size()) ch = caption.mid(i++, 2);
    ch = ch.toHtmlEscaped().replace(u' ', QStringLiteral("&nbsp;"));
    html += underline ? QStringLiteral("<u>") + ch + QStringLiteral("</u>") : ch;
  }
  return html;
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::RichText); }

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  setText(AccessKeyHtml(QString::fromStdString(caption)));
}

void TLabel::SetNameCaption(const std::string& name) {
  caption_ = name;
  setText(AccessKeyHtml(QString::fromStdString(DisplayName(name))));
}

}  // namespace ostrel
