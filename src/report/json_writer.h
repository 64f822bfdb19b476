// A JSON document put together as it goes, value by value, into one text
// that finish() hands back whole: the document is held once, as its text,
// never as a tree of values as well (a run's traffic holds a series per day
// and base). Laid out as nlohmann's dump with an indent of two lays out a
// document, so it reads the same as the views' JSON, which is built with
// that library; the library here only escapes a text that needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class JsonWriter {
 public:
  // Containers: an object's members are written as key() then the value.
  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  // A member's name (plain ASCII, as every name of this program's documents).
  void key(std::string_view name);

  void number(std::int64_t value);
  void boolean(bool value);
  void null();
  // Escaped as JSON asks; a byte that is not UTF-8 (it never should be) is
  // replaced rather than fail the run.
  void text(const std::string& value);
  // text(), or null for an empty text.
  void textOrNull(const std::string& value);

  // An object's member: key(name), then the value.
  void number(std::string_view name, std::int64_t value) {
    key(name);
    number(value);
  }
  void boolean(std::string_view name, bool value) {
    key(name);
    boolean(value);
  }
  void text(std::string_view name, const std::string& value) {
    key(name);
    text(value);
  }
  void textOrNull(std::string_view name, const std::string& value) {
    key(name);
    textOrNull(value);
  }

  // The document, ended by a line feed.
  std::string finish();

 private:
  void open(char bracket);
  void close(char bracket);
  // Before a value: the comma and line break an array's element needs.
  void element();

  std::string out_;
  std::vector<std::size_t> counts_;  // members or elements so far, per open container
  bool afterKey_ = false;
};

}  // namespace qv
