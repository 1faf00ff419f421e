#pragma once

#include <QStyledItemDelegate>

namespace ostrel {

// Paints an entry of the file or folder list as those lists are laid out: the glyph at a given
// offset from the left, vertically centred, and the text at its own offset, every entry of one
// fixed height.
class GlyphListDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  // Model roles the delegate reads beside DisplayRole and DecorationRole (a QPixmap).
  static constexpr int GlyphOffsetRole = Qt::UserRole + 1;
  static constexpr int TextOffsetRole = Qt::UserRole + 2;

  explicit GlyphListDelegate(QObject* parent = nullptr);
  void SetItemHeight(int height) { itemHeight_ = height; }
  int ItemHeight() const { return itemHeight_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  int itemHeight_ = 16;
};

}  // namespace ostrel
