// ShortText: a bounded text of 0 to N single-byte characters, held inline.
//
// The board's names, the settings' paths and the report's period are held in
// these. Storing a longer value keeps its first N characters without notice,
// exactly as the board's own string fields behave; a ShortText itself never
// touches the heap (texts built along the way, such as joined paths, are
// std::string until they are stored).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qv {

template <std::size_t N>
class ShortText {
  static_assert(N >= 1 && N <= 255, "a short text holds 1 to 255 characters");

 public:
  static constexpr std::size_t kMax = N;

  ShortText() = default;
  ShortText(std::string_view value) { assign(value); }    // NOLINT: cut-on-store is the point
  ShortText(const char* value) { assign(value); }         // NOLINT
  ShortText(const std::string& value) { assign(value); }  // NOLINT

  ShortText& operator=(std::string_view value) {
    assign(value);
    return *this;
  }
  ShortText& operator=(const char* value) {
    assign(value);
    return *this;
  }
  ShortText& operator=(const std::string& value) {
    assign(value);
    return *this;
  }

  void assign(std::string_view value) {
    size_ = static_cast<std::uint8_t>(value.size() < N ? value.size() : N);
    if (size_ != 0) std::memmove(data_.data(), value.data(), size_);
  }

  // Appends as much of value as still fits.
  ShortText& append(std::string_view value) {
    std::size_t room = N - size_;
    std::size_t n = value.size() < room ? value.size() : room;
    if (n != 0) std::memcpy(data_.data() + size_, value.data(), n);
    size_ = static_cast<std::uint8_t>(size_ + n);
    return *this;
  }

  std::string_view view() const { return {data_.data(), size_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char front() const { return data_[0]; }
  char back() const { return data_[size_ - 1]; }
  char operator[](std::size_t i) const { return data_[i]; }

  friend bool operator==(const ShortText& a, const ShortText& b) { return a.view() == b.view(); }
  friend bool operator==(const ShortText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortText& a, const char* b) { return a.view() == std::string_view(b); }
  friend bool operator==(const ShortText& a, const std::string& b) { return a.view() == std::string_view(b); }

 private:
  std::array<char, N> data_{};
  std::uint8_t size_ = 0;
};

using Text255 = ShortText<255>;

}  // namespace qv
