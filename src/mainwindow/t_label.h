#pragma once

#include <QLabel>
#include <string>

namespace ostrel {

// A label that draws "&" as an access-key marker: a single "&" is not shown and underlines the
// character after it, "&&" shows one "&". With a buddy, Alt and that character focus the buddy.
// The caption is kept as given (raw item-name bytes for the preview labels).
class TLabel : public QLabel {
  Q_OBJECT
public:
  explicit TLabel(QWidget* parent = nullptr);
  const std::string& Caption() const { return caption_; }
  // A text of the program's own, UTF-8 in every locale.
  void SetCaption(const std::string& caption);
  // An item name: raw bytes in the names' code page, shown decoded and as it is, with no access
  // key.
  void SetNameCaption(const std::string& name);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::string caption_;
};

}  // namespace ostrel
