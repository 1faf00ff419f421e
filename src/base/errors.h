#pragma once

#include <exception>
#include <string>

namespace ostrel {

// Every error the program raises carries exactly one text, and that text is all the user sees
// in the error box, so what() returns it unchanged.
class Exception : public std::exception {
public:
  explicit Exception(std::string message, std::string details = {})
      : message_(std::move(message)), details_(std::move(details)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  // The full story behind a short message (every item of a batch that failed), shown on request.
  const std::string& Details() const noexcept { return details_; }

private:
  std::string message_;
  std::string details_;
};

class EConvertError : public Exception {
public:
  using Exception::Exception;
};

class EStringListError : public Exception {
public:
  using Exception::Exception;
};

class EListError : public Exception {
public:
  using Exception::Exception;
};

class EInvalidOperation : public Exception {
public:
  using Exception::Exception;
};

class EOutOfResources : public Exception {
public:
  using Exception::Exception;
};

// A failed file-system call, named by the Windows-style code that the platform layer maps
// errno to; the text comes from the code.
class EInOutError : public Exception {
public:
  explicit EInOutError(int code);
  // A text of its own: several failures at once (code 0), or a code the table does not name.
  EInOutError(int code, std::string message, std::string details = {})
      : Exception(std::move(message), std::move(details)), code_(code) {}
  static EInOutError WithMessage(std::string message);
  int ErrorCode() const noexcept { return code_; }

private:
  int code_;
};

// "リストのインデックスが範囲を超えています (%d)" with the index.
std::string ListIndexMessage(long long index);

// The text the user sees for an I/O error code.
std::string InOutErrorText(int code);
// "I/O エラー (%d)": the text of any code without a text of its own.
std::string OtherInOutErrorText(int code);

// The message as the error box shows it (and the command line prints it): a "." is appended when
// the message is not empty and its last character sorts after "." in byte order.
std::string ErrorBoxText(const std::string& message);

// "'%s' は整数ではありません" with the text exactly as given.
std::string NotAnIntegerMessage(const std::string& text);

}  // namespace ostrel
