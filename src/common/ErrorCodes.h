#pragma once

// Error numbers shown in the start-up message boxes ("<number> : <description>"). They keep
// the numbers of the run-time errors that the directory format has always reported, so that a
// curator's notes about a broken directory stay valid.
namespace quorvel::errors {
inline constexpr int kInvalidArgument = 5;      // a character code out of range while (un)scrambling
inline constexpr int kOutOfStringSpace = 14;    // a directory line too long to be shown
inline constexpr int kFileNotFound = 53;        // Links1.dat or Links2.dat is missing
inline constexpr int kInputPastEnd = 62;        // Links2.dat has fewer lines than Links1.dat
inline constexpr int kFileAccess = 75;          // a file exists but cannot be read or written
inline constexpr int kElementNotFound = 35601;  // a site before the first category
inline constexpr int kKeyNotUnique = 35602;     // two categories with the same name
}  // namespace quorvel::errors
