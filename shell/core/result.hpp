// Errors are values: a result holds either a value or the Indonesian text shown to the user.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace tulima {

struct Error {
  std::string text;
};

template <class T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}  // NOLINT: implicit on purpose
  Result(Error e) : v_(std::move(e)) {}      // NOLINT
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& {
    if (!ok()) throw std::logic_error("Result::value on an error: " + error());
    return std::get<0>(v_);
  }
  T&& value() && {
    if (!ok()) throw std::logic_error("Result::value on an error: " + error());
    return std::get<0>(std::move(v_));
  }
  const std::string& error() const {
    if (ok()) throw std::logic_error("Result::error on a value");
    return std::get<1>(v_).text;
  }

 private:
  std::variant<T, Error> v_;
};

// A result without a value.
class Status {
 public:
  Status() = default;
  Status(Error e) : err_(std::move(e.text)), failed_(true) {}  // NOLINT
  static Status Ok() { return {}; }
  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return err_; }

 private:
  std::string err_;
  bool failed_ = false;
};

}  // namespace tulima
