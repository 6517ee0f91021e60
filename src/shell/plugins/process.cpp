// Plugin "process": application exit and restart for the page.

#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/own_arguments.hpp"
#include "shell/plugin.hpp"
#include "shell/plugins/update_install.hpp"

namespace vellumo::shell {

namespace {

// Descriptors the new image must not inherit (the Private host's listening
// socket above all: the restarted program binds the same port). Marked
// close-on-exec rather than closed, so a failed exec leaves this process whole.
void close_on_exec_from(int first) {
  if (::close_range(static_cast<unsigned>(first), UINT_MAX, CLOSE_RANGE_CLOEXEC) == 0) return;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = std::atoi(entry.path().filename().c_str());
    if (fd >= first) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
  }
}

class ProcessPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "process"; }

  // Both are read at start: once an update has replaced the executable,
  // /proc/self/exe names the old, deleted file, and re-executing it would
  // start the old version again.
  Status initialize(const AppHandle&, const nlohmann::ordered_json&) override {
    if (auto path = updater::running_executable()) executable_ = path->string();
    arguments_ = own_arguments();
    return {};
  }

  bool handle(std::string_view command, Invoke& call) override {
    if (command == "restart") {
      if (executable_.empty()) {
        call.responder.reject("The application cannot restart: its program file is unknown.");
        return true;
      }
      std::vector<std::string> args = arguments_.empty() ? std::vector<std::string>{executable_} : arguments_;
      std::vector<char*> argv;
      for (auto& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      close_on_exec_from(3);
      ::execv(executable_.c_str(), argv.data());
      // Only reached when the exec failed; the running program carries on.
      call.responder.reject("The application could not restart: " + std::string(std::strerror(errno)) + ".");
      return true;
    }
    if (command == "exit") {
      int code = 0;
      if (auto it = call.payload.args.find("code"); it != call.payload.args.end() && it->is_number_integer())
        code = it->get<int>();
      call.responder.resolve(nullptr);
      call.app.exit(code);
      return true;
    }
    return false;
  }

 private:
  std::string executable_;
  std::vector<std::string> arguments_;
};

}  // namespace

std::unique_ptr<Plugin> process_plugin() { return std::make_unique<ProcessPlugin>(); }

}  // namespace vellumo::shell
