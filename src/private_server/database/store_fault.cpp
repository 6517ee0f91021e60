/*
 * Maps SQLite result codes and errno values onto the few fixed sentences a user may see, moving
 * the system's text into the error's detail. Codes without a sentence keep that text as the
 * message itself.
 */
#include "private_server/database/store_fault.hpp"

#include <cerrno>

#include <sqlite3.h>

namespace vellumo::db {

namespace {

Error worded(Errc category, const char* sentence, std::string detail) {
  Error error{category, sentence};
  error.detail = std::move(detail);
  return error;
}

}  // namespace

// An extended code would miss its case: SQLITE_IOERR_READ is 266, and only its low byte, 266 & 255
// = 10, equals SQLITE_IOERR.
Error store_failure(int primary_code, std::string sqlite_text) {
  switch (primary_code) {
    case SQLITE_FULL:
      return worded(Errc::disk_full, DISK_FULL_TEXT, std::move(sqlite_text));
    case SQLITE_READONLY:
      return worded(Errc::unavailable, READ_ONLY_TEXT, std::move(sqlite_text));
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
      return worded(Errc::unavailable, DISK_ERROR_TEXT, std::move(sqlite_text));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return worded(Errc::unavailable, DAMAGED_TEXT, std::move(sqlite_text));
    default:
      return fail(Errc::store, std::move(sqlite_text));
  }
}

Error file_failure(int error_number, std::string os_text) {
  switch (error_number) {
    // A used-up quota (EDQUOT) counts as a full disk.
    case ENOSPC:
    case EDQUOT:
      return worded(Errc::disk_full, DISK_FULL_TEXT, std::move(os_text));
    case EROFS:
      return worded(Errc::unavailable, READ_ONLY_TEXT, std::move(os_text));
    case EIO:
      return worded(Errc::unavailable, DISK_ERROR_TEXT, std::move(os_text));
    default:
      return fail(std::move(os_text));
  }
}

}  // namespace vellumo::db
