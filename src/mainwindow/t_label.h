#pragma once

#include <QLabel>
#include <string>

namespace ostrel {

// A label that draws "&" as an access-key marker: a single "&" is not shown and underlines the
// character after it, "&&" shows one "&". The caption is kept as given (raw item-name bytes for
// the preview labels) and shown decoded.
class TLabel : public QLabel {
  Q_OBJECT
public:
  explicit TLabel(QWidget* parent = nullptr);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

private:
  std::string caption_;
};

// The rich text the access-key rule gives for a caption.
QString AccessKeyHtml(const QString& caption);

}  // namespace ostrel
