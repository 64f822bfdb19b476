#include "report/json_writer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace qv {

void JsonWriter::element() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (counts_.empty()) return;
  out_ += counts_.back()++ == 0 ? "\n" : ",\n";
  out_.append(2 * counts_.size(), ' ');
}

void JsonWriter::key(std::string_view name) {
  element();
  out_ += '"';
  out_ += name;
  out_ += "\": ";
  afterKey_ = true;
}

void JsonWriter::open(char bracket) {
  element();
  out_ += bracket;
  counts_.push_back(0);
}

void JsonWriter::close(char bracket) {
  const std::size_t count = counts_.back();
  counts_.pop_back();
  if (count != 0) {
    out_ += '\n';
    out_.append(2 * counts_.size(), ' ');
  }
  out_ += bracket;
}

void JsonWriter::number(std::int64_t value) {
  element();
  out_ += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
  element();
  out_ += value ? "true" : "false";
}

void JsonWriter::null() {
  element();
  out_ += "null";
}

void JsonWriter::text(const std::string& value) {
  element();
  // Most texts (every date) are printable ASCII with nothing to escape and
  // go in as they are; the library escapes the others.
  const bool plain =
      std::all_of(value.begin(), value.end(), [](char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\'; });
  if (plain) {
    out_ += '"';
    out_ += value;
    out_ += '"';
    return;
  }
  out_ += nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonWriter::textOrNull(const std::string& value) {
  if (value.empty()) {
    null();
  } else {
    text(value);
  }
}

std::string JsonWriter::finish() { return std::move(out_) + "\n"; }

}  // namespace qv
