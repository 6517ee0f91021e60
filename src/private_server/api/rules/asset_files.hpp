#pragma once

// File work of the assets directory. Names are asset keys that already
// passed is_valid_asset_key, so they are single path segments. Reads never
// follow a symbolic link and serve only regular files, and deletes only
// unlink, so that nothing placed in the directory (a link to the database,
// a sub-directory) is ever served or removed through the routes.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace vellumo::api {

struct FileMissing {};  // absent, or not a regular file
struct FileError {
  std::string text;  // the operating system's error text
  int error_number = 0;  // its errno
};

// Creates the file (it must not exist yet) and writes all bytes, synced to
// disk. On any failure the partial file is removed and the error answered.
// A missing assets folder (removed while the host runs) is made again.
std::variant<std::monostate, FileError> write_new_asset(const std::filesystem::path& dir, std::string_view name,
                                                       std::string_view bytes);

std::variant<std::string, FileMissing, FileError> read_asset_file(const std::filesystem::path& dir,
                                                                  std::string_view name);

// Unlinks the file; one that does not exist is no error.
std::variant<std::monostate, FileError> remove_asset_file(const std::filesystem::path& dir, std::string_view name);

// True when the name is a regular file itself (a link to one does not count).
bool is_regular_asset(const std::filesystem::path& dir, std::string_view name);

}  // namespace vellumo::api
