/*
 * Builds the application context on a separate thread with its own stack size and waits for it, so
 * the caller sees a plain blocking call. A job on the caller's stack carries the inputs in and
 * either the context or a failure text out. If the thread cannot start or the build throws, the
 * process ends with code 101 and nothing is returned.
 */
#include "app/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "app/end_process.hpp"

namespace vellumo::app {

namespace {

constexpr std::size_t CONTEXT_THREAD_STACK = 8 * 1024 * 1024;

struct ContextJob {
  const std::function<shell::ApplicationContext(const ContextInputs&)>* build;
  const ContextInputs* inputs;
  std::optional<shell::ApplicationContext> context;
  std::string failure;
};

void* context_thread_main(void* data) {
  // Named from inside: naming it from the creating thread after
  // pthread_create races the builder, which may already be running unnamed.
  pthread_setname_np(pthread_self(), "context-builder");
  auto* job = static_cast<ContextJob*>(data);
  // An exception leaving a thread's start function would terminate the process without the
  // message, so it is turned into text for the creating thread.
  try {
    job->context.emplace((*job->build)(*job->inputs));
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown failure";
  }
  return nullptr;
}

}  // namespace

[[noreturn]] void fatal(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  end_process(101);
}

shell::ApplicationContext build_context_on_thread(
    const std::function<shell::ApplicationContext(const ContextInputs&)>& build, const ContextInputs& inputs) {
  ContextJob job{&build, &inputs, std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, CONTEXT_THREAD_STACK);
  pthread_t thread;
  int created = pthread_create(&thread, &attr, context_thread_main, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(created));
  // The job lives on this stack and is written by the thread, so it may be read or destroyed only
  // after the join.
  pthread_join(thread, nullptr);
  if (!job.context) fatal("the generated application context panicked during creation: " + job.failure);
  return std::move(*job.context);
}

}  // namespace vellumo::app
