#include "mainwindow/t_label.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

#include "browser/shown_name.h"

namespace ostrel {

namespace {
// Every text is drawn as a caption with markers, so a name's own "&" is doubled to show as one.
constexpr int kTextFlags = Qt::TextShowMnemonic | Qt::TextSingleLine;
}  // namespace

TLabel::TLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  setText(QString::fromStdString(caption));
}

void TLabel::SetNameCaption(const std::string& name) {
  caption_ = name;
  setText(ShownName(name).replace(u'&', QStringLiteral("&&")));
}

QSize TLabel::sizeHint() const {
  const QMargins margins = contentsMargins();
  return fontMetrics().size(kTextFlags, text()) +
         QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void TLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  // Placed by hand rather than by drawItemText's vertical alignment: when centring leaves an odd
  // spare pixel it goes below the text, and a text taller than the label keeps its top.
  QRect area = contentsRect();
  const int spare = area.height() - fontMetrics().size(kTextFlags, text()).height();
  if (alignment() & Qt::AlignVCenter) {
    area.setTop(area.top() + std::max(spare / 2, 0));
  } else if (alignment() & Qt::AlignBottom) {
    area.setTop(area.top() + std::max(spare, 0));
  }
  const Qt::Alignment horizontal =
      QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
  QStyleOption option;
  option.initFrom(this);
  // QLabel's own painting would hide the underline where the style waits for Alt to be held;
  // these captions always show theirs.
  style()->drawItemText(&painter, area, static_cast<int>(horizontal | Qt::AlignTop) | kTextFlags,
                        option.palette, isEnabled(), text(), foregroundRole());
}

}  // namespace ostrel
