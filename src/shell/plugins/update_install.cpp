/*
 * Replaces an executable on disk and finds the path of the running one. install_executable checks
 * the package and the target, then prepares a temporary file in the target's directory; up to the
 * rename the target is untouched, and a failed step removes the temporary file. Descriptors are
 * held by Fd, so early returns close them.
 */
#include "shell/plugins/update_install.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace vellumo::shell::updater {

namespace {

// Reads errno, so it must be called before another system call can overwrite it.
std::string reason() { return std::strerror(errno); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Gives up ownership, so the destructor will not close the number again after another thread may
  // have been given it.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // A signal interrupted the call before any byte was written, so the same span is tried
      // again.
      if (errno == EINTR) continue;
      return false;
    }
    // write may take less than it was offered: if 60 of 100 bytes go out, the loop continues with
    // the last 40.
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

Status install_executable(const std::filesystem::path& target, std::span<const std::uint8_t> package) {
  if (package.empty()) return fail("The update package is empty.");
  struct stat current {};
  if (::stat(target.c_str(), &current) != 0)
    return fail("The update cannot be installed: " + target.string() + " cannot be read (" + reason() + ").");
  if (!S_ISREG(current.st_mode)) return fail("The update cannot be installed: " + target.string() + " is not a file.");

  auto directory = target.parent_path();
  std::string temp = (directory / ("." + target.filename().string() + ".update-XXXXXX")).string();
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  // mkostemp fills in the X characters in place, hence the writable, null-terminated copy; it
  // creates the file readable and writable by its owner only.
  Fd file(::mkostemp(name.data(), O_CLOEXEC));
  if (file.get() < 0)
    return fail("The update cannot be installed: " + directory.string() + " is not writable (" + reason() + ").");
  std::string temp_path(name.data());
  // The message, errno text included, is built by the caller before unlink runs and can change
  // errno.
  auto abandon = [&](const std::string& why) {
    ::unlink(temp_path.c_str());
    return fail("The update cannot be installed: " + why);
  };
  if (!write_all(file.get(), package)) return abandon("writing the new program failed (" + reason() + ").");
  // The mask drops the file type and keeps the permission and set-id bits: 0100755 becomes 0755.
  // fchmod is not subject to the umask.
  if (::fchmod(file.get(), current.st_mode & 07777) != 0) return abandon("its mode could not be set (" + reason() + ").");
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (::fsync(file.get()) != 0) return abandon("the new program could not be synced (" + reason() + ").");
  if (::close(file.release()) != 0) return abandon("the new program could not be closed (" + reason() + ").");
  if (::rename(temp_path.c_str(), target.c_str()) != 0)
    return abandon(target.string() + " could not be replaced (" + reason() + ").");
  // The rename itself is durable only once the directory is synced.
  Fd dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The result is not examined: the new program is already in place by now.
  if (dir.get() >= 0) ::fsync(dir.get());
  return {};
}

Result<std::filesystem::path> running_executable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail("The program's own file could not be found: " + ec.message());
  return path;
}

}  // namespace vellumo::shell::updater
