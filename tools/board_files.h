// Builds the bytes of the board's own data files, STATUS.DAT records (5666
// bytes) and BOARDS.DAT records (223 bytes), for the example board, the
// benchmark's boards and the tests' fixtures.
//
//   h.dir.write("STATUS.DAT", statusRecord("C:\\BBS\\DATA", "My Board"));
//   h.dir.write("BBS/DATA/BOARDS.DAT", boardRecord("Net", "NETMAIL", 1) +
//                                      boardRecord("Chat", "CHAT", 2));
//
// Bytes after a field's characters are filled with a non-zero byte, so a
// reader that ignores the length byte shows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::boardgen {

inline constexpr std::uint8_t kNetMail = 1;
inline constexpr std::uint8_t kEchoMail = 2;
inline constexpr std::uint8_t kGroupMail = 3;

// A well-formed record: each length byte is the text's length (texts longer
// than their field are cut to it).
std::string statusRecord(std::string_view dataPath, std::string_view systemName);
std::string boardRecord(std::string_view name, std::string_view fileName, std::uint8_t baseType);

// The same with the length bytes given freely (e.g. 255 in a field of 8);
// the texts fill the field from its first character and are cut to its width.
std::string statusRecordRaw(std::uint8_t dataPathLength, std::string_view dataPath, std::uint8_t systemNameLength,
                            std::string_view systemName);
std::string boardRecordRaw(std::uint8_t nameLength, std::string_view name, std::uint8_t fileNameLength,
                           std::string_view fileName, std::uint8_t baseType);

}  // namespace qv::boardgen
