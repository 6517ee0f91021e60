#pragma once

// Faults of the disk or of the database file, told in words. SQLite's and
// the operating system's texts ("database or disk is full", "No space left
// on device", "disk I/O error") mean nothing to an office user; the answer
// carries one of these sentences (507 for a full disk, 503 for the rest, see
// the error-to-status map of the routes) and the system's own text travels
// as the error's detail, for the log.

#include <string>

#include "common/result.hpp"

namespace vellumo::db {

inline constexpr const char* DISK_FULL_TEXT = "The Private host's disk is full, so this was not saved.";
inline constexpr const char* READ_ONLY_TEXT = "The Private host cannot write to its disk, so this was not saved.";
inline constexpr const char* DISK_ERROR_TEXT = "The Private host could not read or write its disk, so this was not done.";
inline constexpr const char* DAMAGED_TEXT = "The Private host's database is damaged, so this was not done.";

// A failed SQLite call: `primary_code` is the result code without its
// extended bits. Disk and file faults become Errc::disk_full or
// Errc::unavailable with their sentence; every other failure is Errc::store
// with SQLite's text as its message.
Error store_failure(int primary_code, std::string sqlite_text);

// A failed file operation (the assets folder) with its errno: a full disk, a
// read-only one or an I/O error becomes its sentence; anything else keeps
// the operating system's text.
Error file_failure(int error_number, std::string os_text);

// A fault of the disk or the file, as store_failure and file_failure make them.
inline bool is_disk_fault(const Error& error) {
  return error.category == Errc::disk_full || error.category == Errc::unavailable;
}

}  // namespace vellumo::db
