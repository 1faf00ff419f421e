#include "base/errors.h"

#include "base/translation.h"

namespace ostrel {

std::string ListIndexMessage(long long index) {
  return Substitute(Tr("リストのインデックスが範囲を超えています (%1)"), {std::to_string(index)});
}

std::string InOutErrorText(int code) {
  switch (code) {
    case 2: return Tr("ファイルが見つかりません");
    case 3: return Tr("不正なファイル名です");
    case 4: return Tr("オープンしたファイルが多すぎます");
    case 5: return Tr("ファイルへのアクセスが拒否されました");
    case 100: return Tr("ファイルの末尾以降を読み込みました");
    case 101: return Tr("ディスクがいっぱいです");
    case 106: return Tr("入力値が数値ではありません");
    default: return OtherInOutErrorText(code);
  }
}

std::string OtherInOutErrorText(int code) {
  return Substitute(Tr("I/O エラー (%1)"), {std::to_string(code)});
}

std::string NotAnIntegerMessage(const std::string& text) {
  return Substitute(Tr("'%1' は整数ではありません"), {text});
}

std::string ErrorBoxText(const std::string& message) {
  // The last character is taken whole, but only its first byte can differ from "." in a way
  // that matters: every byte of a multi-byte character in UTF-8, and every lead and trail byte of
  // a double-byte one, lies above "." (0x2E). So the last byte decides.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

EInOutError::EInOutError(int code) : Exception(InOutErrorText(code)), code_(code) {}

EInOutError EInOutError::WithMessage(std::string message) {
  return EInOutError(0, std::move(message));
}

}  // namespace ostrel
