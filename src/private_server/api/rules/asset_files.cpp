#include "private_server/api/rules/asset_files.hpp"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumo::api {

namespace {

std::string os_text(int error) { return std::generic_category().message(error); }

FileError os_error(int error) { return FileError{os_text(error), error}; }

// Makes the folder again and syncs its parent, so that the folder outlives
// a power cut like the file written into it.
bool remake_folder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return false;
  const int parent = ::open(dir.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent >= 0) {
    ::fsync(parent);
    ::close(parent);
  }
  return true;
}

std::string path_of(const std::filesystem::path& dir, std::string_view name) {
  return (dir / std::string(name)).string();
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now, answering the close's own errno (0 when it succeeded).
  int close_now() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The rule of is_served_asset on a file's status: lstat's for a name, fstat's
// for a file opened without following links.
bool is_served_file(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_nlink == 1; }

}  // namespace

std::variant<std::monostate, FileError> write_new_asset(const std::filesystem::path& dir, std::string_view name,
                                                       std::string_view bytes) {
  const std::string path = path_of(dir, name);
  // O_EXCL with O_NOFOLLOW: never write through a link or over a file that
  // is already there (the name is a fresh random one).
  constexpr int CREATE = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int opened = ::open(path.c_str(), CREATE, 0644);
  if (opened < 0 && errno == ENOENT && remake_folder(dir)) opened = ::open(path.c_str(), CREATE, 0644);
  if (opened < 0) return os_error(errno);
  Fd fd(opened);
  auto failed = [&](int error) -> FileError {
    fd.close_now();
    ::unlink(path.c_str());
    return os_error(error);
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(errno);
    }
    if (n == 0) return failed(EIO);
    written += static_cast<std::size_t>(n);
  }
  // A record will point at this file as soon as the answer arrives, so it is
  // on disk before that (a power cut would otherwise leave an empty image).
  if (::fsync(fd.get()) != 0) return failed(errno);
  if (int error = fd.close_now(); error != 0) {
    ::unlink(path.c_str());
    return os_error(error);
  }
  // The file's own fsync does not persist its name: the directory entry is
  // synced too, or a power cut could leave the record pointing at nothing.
  Fd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0 || ::fsync(folder.get()) != 0) {
    const int error = errno;
    ::unlink(path.c_str());
    return os_error(error);
  }
  return std::monostate{};
}

namespace {

// Opens the file of that name the way every read does: never through a
// link, only a file is_served_file accepts. O_NONBLOCK: opening a FIFO
// planted under an asset name must not hang the request; regular files
// ignore the flag.
std::variant<int, FileMissing, FileError> open_served(const std::string& path, struct stat& info) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    // ENAMETOOLONG: a name no file here can have.
    if (error == ENOENT || error == ELOOP || error == ENOTDIR || error == EISDIR || error == ENAMETOOLONG) {
      return FileMissing{};
    }
    return FileError{os_text(error)};
  }
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return FileError{os_text(error)};
  }
  if (!is_served_file(info)) {
    ::close(fd);
    return FileMissing{};
  }
  return fd;
}

}  // namespace

std::variant<std::string, FileMissing, FileError> read_asset_file(const std::filesystem::path& dir,
                                                                  std::string_view name) {
  struct stat info {};
  auto opened = open_served(path_of(dir, name), info);
  if (auto* missing = std::get_if<FileMissing>(&opened)) return *missing;
  if (auto* error = std::get_if<FileError>(&opened)) return *error;
  Fd fd(std::get<int>(opened));
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileError{os_text(errno)};
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::variant<AssetFile, FileMissing, FileError> find_asset_file(const std::filesystem::path& dir,
                                                               std::string_view name) {
  struct stat info {};
  AssetFile file{path_of(dir, name)};
  auto opened = open_served(file.path, info);
  if (auto* missing = std::get_if<FileMissing>(&opened)) return *missing;
  if (auto* error = std::get_if<FileError>(&opened)) return *error;
  ::close(std::get<int>(opened));
  file.device = static_cast<std::uint64_t>(info.st_dev);
  file.inode = static_cast<std::uint64_t>(info.st_ino);
  file.size = static_cast<std::uint64_t>(info.st_size);
  return file;
}

std::variant<std::size_t, FileError> read_asset_piece(const AssetFile& file, std::uint64_t offset, char* into,
                                                     std::size_t length) {
  struct stat info {};
  auto opened = open_served(file.path, info);
  if (std::holds_alternative<FileMissing>(opened)) return FileError{"The file is no longer there."};
  if (auto* error = std::get_if<FileError>(&opened)) return *error;
  Fd fd(std::get<int>(opened));
  if (static_cast<std::uint64_t>(info.st_dev) != file.device || static_cast<std::uint64_t>(info.st_ino) != file.inode ||
      static_cast<std::uint64_t>(info.st_size) < offset + length) {
    return FileError{"The file changed while it was being sent."};
  }
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = ::pread(fd.get(), into + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileError{os_text(errno)};
    }
    if (n == 0) return FileError{"The file changed while it was being sent."};
    got += static_cast<std::size_t>(n);
  }
  return got;
}

std::variant<std::monostate, FileError> remove_asset_file(const std::filesystem::path& dir, std::string_view name) {
  const std::string path = path_of(dir, name);
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return std::monostate{};
  return os_error(errno);
}

bool is_served_asset(const std::filesystem::path& dir, std::string_view name) {
  struct stat info {};
  return ::lstat(path_of(dir, name).c_str(), &info) == 0 && is_served_file(info);
}

}  // namespace vellumo::api
