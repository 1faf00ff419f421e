/*
 * Paints a list row in three steps: the style's item panel (background and selection), then the
 * row's glyph pixmap, then one line of text. The glyph and the text are placed by the offset
 * roles, and sizeHint gives each row the same height.
 */
#include "browser/glyph_list_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "browser/transparent_pixmap.h"

namespace ostrel {

GlyphListDelegate::GlyphListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void GlyphListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  // initStyleOption fills the copy with the row's state, palette and widget; the text is drawn
  // here, not by the style.
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

  const QRect rect = opt.rect;
  // A row whose decoration is not a pixmap gives a null one, and no glyph is drawn.
  const QPixmap glyph = index.data(Qt::DecorationRole).value<QPixmap>();
  if (!glyph.isNull()) {
    const int x = rect.left() + index.data(GlyphOffsetRole).toInt();
    // Centred as (top + bottom - height) / 2 with an exclusive bottom; Qt's bottom() is inclusive.
    const int y = (rect.top() + rect.bottom() + 1 - GlyphSize(glyph).height()) / 2;
    painter->drawPixmap(x, y, glyph);
  }
  const int textX = rect.left() + index.data(TextOffsetRole).toInt();
  const bool selected = (opt.state & QStyle::State_Selected) != 0;
  // Selected rows use the highlighted-text colour so that the text stays readable on the selection
  // panel.
  painter->setPen(
      opt.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
  // The text box runs from the text offset to the row's right edge and is centred vertically on
  // one line.
  painter->drawText(QRect(textX, rect.top(), rect.right() - textX, rect.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
}

QSize GlyphListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  // The style's width is kept, but the height is always itemHeight_, which matches the uniform
  // item sizes the view assumes.
  return {QStyledItemDelegate::sizeHint(option, index).width(), itemHeight_};
}

}  // namespace ostrel
