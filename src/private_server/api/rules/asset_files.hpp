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

struct FileMissing {};  // absent, or not a file the routes serve (is_served_asset)
struct FileError {
  std::string text;  // the operating system's error text
};

// Creates the file (it must not exist yet) and writes all bytes, synced to
// disk. On any failure the partial file is removed and the error answered.
std::variant<std::monostate, FileError> write_new_asset(const std::filesystem::path& dir, std::string_view name,
                                                       std::string_view bytes);

std::variant<std::string, FileMissing, FileError> read_asset_file(const std::filesystem::path& dir,
                                                                  std::string_view name);

// Unlinks the file; one that does not exist is no error.
std::variant<std::monostate, FileError> remove_asset_file(const std::filesystem::path& dir, std::string_view name);

// The one rule for a file the routes serve and count as present: the name
// itself is a regular file (a symbolic link to one does not count) with no
// other name (a second hard link is a file that lives elsewhere too, and a
// local user could link the database in). read_asset_file answers
// FileMissing for every file this refuses.
bool is_served_asset(const std::filesystem::path& dir, std::string_view name);

}  // namespace vellumo::api
