#pragma once

// File work of the assets directory. Names are asset keys that already
// passed is_valid_asset_key, so they are single path segments. Reads never
// follow a symbolic link and serve only regular files, and deletes only
// unlink, so that nothing placed in the directory (a link to the database,
// a sub-directory) is ever served or removed through the routes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

namespace vellumo::api {

struct FileMissing {};  // absent, or not a file the routes serve (is_served_asset)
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

// A file to be sent in pieces (ASSET_PIECE_BYTES at a time), found by the
// same rules as read_asset_file. It is not held open: a slow reader would
// otherwise hold a descriptor beside its connection's, and enough of them
// would leave none for the host's own workstation. Each piece is read from
// the file of that name only while it is still the file found.
struct AssetFile {
  std::string path;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
};
inline constexpr std::size_t ASSET_PIECE_BYTES = 64 * 1024;

std::variant<AssetFile, FileMissing, FileError> find_asset_file(const std::filesystem::path& dir,
                                                               std::string_view name);

// Reads up to `length` bytes at `offset` into `into`; a FileError when the
// file can no longer be read or is no longer the one found (removed,
// replaced, shortened).
std::variant<std::size_t, FileError> read_asset_piece(const AssetFile& file, std::uint64_t offset, char* into,
                                                     std::size_t length);

// Unlinks the file; one that does not exist is no error.
std::variant<std::monostate, FileError> remove_asset_file(const std::filesystem::path& dir, std::string_view name);

// The one rule for a file the routes serve and count as present: the name
// itself is a regular file (a symbolic link to one does not count) with no
// other name (a second hard link is a file that lives elsewhere too, and a
// local user could link the database in). read_asset_file answers
// FileMissing for every file this refuses.
bool is_served_asset(const std::filesystem::path& dir, std::string_view name);

}  // namespace vellumo::api
