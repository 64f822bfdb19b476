#include "board_files.h"

#include <algorithm>

namespace qv::boardgen {
namespace {

constexpr std::size_t kStatusSize = 5666;
constexpr std::size_t kBoardSize = 223;
constexpr char kFiller = '\xEE';

// Writes a length byte at offset and text into the width bytes after it.
void putField(std::string& record, std::size_t offset, std::size_t width, std::uint8_t length, std::string_view text) {
  record[offset] = static_cast<char>(length);
  std::string_view cut = text.substr(0, std::min(text.size(), width));
  std::copy(cut.begin(), cut.end(), record.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

std::uint8_t lengthOf(std::string_view text, std::size_t width) {
  return static_cast<std::uint8_t>(std::min(text.size(), width));
}

}  // namespace

std::string statusRecordRaw(std::uint8_t dataPathLength, std::string_view dataPath, std::uint8_t systemNameLength,
                            std::string_view systemName) {
  std::string record(kStatusSize, kFiller);
  putField(record, 0, 255, dataPathLength, dataPath);
  putField(record, 560, 255, systemNameLength, systemName);
  return record;
}

std::string statusRecord(std::string_view dataPath, std::string_view systemName) {
  return statusRecordRaw(lengthOf(dataPath, 255), dataPath, lengthOf(systemName, 255), systemName);
}

std::string boardRecordRaw(std::uint8_t nameLength, std::string_view name, std::uint8_t fileNameLength,
                           std::string_view fileName, std::uint8_t baseType) {
  std::string record(kBoardSize, kFiller);
  putField(record, 0, 40, nameLength, name);
  putField(record, 41, 8, fileNameLength, fileName);
  record[158] = static_cast<char>(baseType);
  return record;
}

std::string boardRecord(std::string_view name, std::string_view fileName, std::uint8_t baseType) {
  return boardRecordRaw(lengthOf(name, 40), name, lengthOf(fileName, 8), fileName, baseType);
}

}  // namespace qv::boardgen
