/*
 * Turns a store that cannot be served into an error whose message tells the operator what to do
 * and whose detail keeps the technical cause. check_not_lost looks only at the file system, so it
 * needs no connection; check_usable needs an open one and runs a scan on it. Failures are sorted
 * by comparing their message with the fixed sentences of store_fault.hpp, so those texts act as
 * keys here as well as wording.
 */
#include "private_server/database/start_checks.hpp"

#include <cerrno>
#include <system_error>

#include <unistd.h>

#include "private_server/database/store_fault.hpp"

namespace vellumo::db {

namespace {

// Starts with a space and a small letter because it continues a sentence that ends in a semicolon.
constexpr const char* AGAIN = " then start the Private host again.";

std::string quoted(const std::filesystem::path& file) { return "\"" + file.string() + "\""; }

Error refusal(std::string sentence, std::string detail) {
  Error error{Errc::unavailable, std::move(sentence)};
  error.detail = std::move(detail);
  return error;
}

Error damaged(const std::filesystem::path& file, const std::string& detail) {
  return refusal("The Private host's database " + quoted(file) + " is damaged (" + detail +
                     "). Put back a copy of the file from a backup, or move it away to start with an empty store;" +
                     AGAIN,
                 detail);
}

Error read_only(const std::filesystem::path& file, const std::string& detail) {
  return refusal("The Private host cannot write its database " + quoted(file) +
                     ": the file, its folder or its disk is read-only. Make them writable (or move the data folder "
                     "to a writable disk);" + AGAIN,
                 detail);
}

// An error counts as zero bytes, so a missing write-ahead log reads the same as an empty one.
std::uintmax_t size_or_zero(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

// The file or its folder refuses writing (a read-only mount, permissions):
// SQLite then says only "unable to open database file" or "attempt to write
// a readonly database".
bool refuses_writes(const std::filesystem::path& file) {
  // The folder is asked too, since SQLite creates its journal or write-ahead log beside the
  // database. A path that fails for another reason, such as ENOENT for a missing file, does not
  // count as refusing.
  for (const auto& path : {file, file.parent_path()}) {
    if (::access(path.c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) return true;
  }
  return false;
}

}  // namespace

Status check_not_lost(const std::filesystem::path& data_directory, const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || size_or_zero(file) != 0) return {};
  if (size_or_zero(file.string() + "-wal") != 0) return {};
  std::size_t assets = 0;
  // A missing assets folder sets ec at once, so the count stays 0 and the check passes. Subfolders
  // count as one entry each and are not entered.
  for (std::filesystem::directory_iterator it(data_directory / "assets", ec), end; !ec && it != end; it.increment(ec)) {
    ++assets;
  }
  if (assets == 0) return {};
  return refusal("The Private host's database " + quoted(file) + " is empty, but its assets folder holds " +
                     std::to_string(assets) + (assets == 1 ? " uploaded file" : " uploaded files") +
                     ": the office's records were lost. Put back a copy of the database from a backup; to start an "
                     "empty office instead, move the folder " + quoted(data_directory) + " away;" + AGAIN,
                 "zero-length database file");
}

Status check_usable(Connection& connection, const std::filesystem::path& file) {
  if (connection.read_only() || refuses_writes(file)) return read_only(file, "the file was opened read-only");
  auto stmt = connection.prepare("PRAGMA quick_check");
  if (!stmt) return stmt.error().message == DAMAGED_TEXT ? damaged(file, stmt.error().detail) : refuse_open(file, stmt.error());
  auto row = stmt->step();
  if (!row) return row.error().message == DAMAGED_TEXT ? damaged(file, row.error().detail) : refuse_open(file, row.error());
  // Only the first row is read: "ok", or the first problem found. No row at all becomes "no
  // answer", which is refused as damage.
  auto verdict = *row ? stmt->column_text(0) : Result<std::string>(std::string("no answer"));
  if (!verdict) return refuse_open(file, verdict.error());
  if (*verdict != "ok") return damaged(file, "SQLite's quick_check: " + *verdict);
  return {};
}

Error refuse_open(const std::filesystem::path& file, const Error& failure) {
  const std::string detail = failure.detail.empty() ? failure.message : failure.detail;
  if (failure.message == DAMAGED_TEXT) return damaged(file, detail);
  // Asked before the full disk, so an unwritable file is reported as read-only whatever SQLite
  // said.
  if (failure.message == READ_ONLY_TEXT || refuses_writes(file)) return read_only(file, detail);
  if (failure.category == Errc::disk_full) {
    return refusal("The Private host cannot open its database " + quoted(file) +
                       ": its disk is full. Make room on the disk;" + AGAIN,
                   detail);
  }
  return refusal("The Private host cannot open its database " + quoted(file) + ": " + detail +
                     ". Check the file and its disk;" + AGAIN,
                 detail);
}

}  // namespace vellumo::db
