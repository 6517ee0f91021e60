// A busy office against one Private host: WRITERS clients saving and READERS
// clients paging the two paged lists, each on its own keep-alive loopback
// connection in a closed loop (the next request as soon as the answer is
// in), over COUNT cheque jobs and as many general cheques, while a monitor
// asks GET /health every 100 ms. Runs SECONDS seconds after a 1 s warm-up
// and prints, per kind of request, how many were answered and their p50,
// p99 and longest time in milliseconds (nearest rank).
//
// Writers alternate an update of a stored cheque job (POST
// /api/app/cheque-jobs) and of a stored general cheque (POST
// /api/app/general-cheques), each the record the list shows, so every list
// follows fresh changes. Readers alternate the two lists, a page drawn from
// the first 100 of 50, every fourth request with a search ("trading 7",
// "invoice 9"). Seeded, so runs repeat the same requests.
//
// Usage: vellumo-bench-office [COUNT [WRITERS [READERS [SECONDS]]]]
//        (defaults 50000 8 32 10)
// The clients run in this process beside the host: their threads share the
// machine with it, as the office's own workstation does.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_records.hpp"
#include "host_fixture.hpp"

namespace {

using namespace vellumo;
using Clock = std::chrono::steady_clock;
using bench::Json;

struct Samples {
  std::mutex mutex;
  std::vector<double> ms;
  std::atomic<int> failures{0};
  void add(double value) {
    std::lock_guard hold(mutex);
    ms.push_back(value);
  }
};

void print(const char* kind, Samples& samples) {
  std::vector<double> ms = samples.ms;
  std::sort(ms.begin(), ms.end());
  const auto rank = [&](double q) {
    if (ms.empty()) return 0.0;
    auto index = static_cast<std::size_t>(q * static_cast<double>(ms.size()) + 0.999999);
    return ms[std::clamp<std::size_t>(index, 1, ms.size()) - 1];
  };
  std::printf("%-16s %8zu %8d %9.1f %9.1f %9.1f\n", kind, ms.size(), samples.failures.load(), rank(0.5), rank(0.99),
              ms.empty() ? 0.0 : ms.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 50000;
  const int writers = argc > 2 ? std::atoi(argv[2]) : 8;
  const int readers = argc > 3 ? std::atoi(argv[3]) : 32;
  const int seconds = argc > 4 ? std::atoi(argv[4]) : 10;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  test::HostFixture host;
  bench::load(*host.database(), count);
  const auto as_device = [](test::HttpRequest req) { return req.header("X-Device-Id", bench::DEVICE); };
  {
    // The lists' first summarising, as a host does it at start.
    auto connection = host.connect();
    for (const char* path : {"/api/app/cheque-jobs?page=1&pageSize=50", "/api/app/general-cheques?page=1&pageSize=50"}) {
      if (connection.send(as_device(test::HttpRequest::get(path))).status != 200) {
        std::cerr << "the first list failed\n";
        return 1;
      }
    }
  }

  std::atomic<bool> measuring{false}, done{false};
  Samples lists, saves, health;
  const auto timed = [&](Samples& into, test::HttpConnection& connection, const test::HttpRequest& request) {
    const auto start = Clock::now();
    auto res = connection.send(request);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!measuring) return;
    if (res.status != 200) ++into.failures;
    into.add(ms);
  };

  std::vector<std::thread> clients;
  for (int w = 0; w < writers; ++w) {
    clients.emplace_back([&, w] {
      std::mt19937 random(1000 + static_cast<unsigned>(w));
      auto connection = host.connect();
      for (int n = 0; !done; ++n) {
        const int i = static_cast<int>(random() % static_cast<unsigned>(count));
        Json record = n % 2 == 0 ? bench::cheque_job(i) : bench::general_cheque(i);
        record["memo"] = "Saved by writer " + std::to_string(w) + ", save " + std::to_string(n);
        const char* path = n % 2 == 0 ? "/api/app/cheque-jobs" : "/api/app/general-cheques";
        timed(saves, connection, as_device(test::HttpRequest::json("POST", path, record.dump())));
      }
    });
  }
  for (int r = 0; r < readers; ++r) {
    clients.emplace_back([&, r] {
      std::mt19937 random(2000 + static_cast<unsigned>(r));
      auto connection = host.connect();
      for (int n = 0; !done; ++n) {
        const bool jobs = n % 2 == 0;
        std::string target = jobs ? "/api/app/cheque-jobs" : "/api/app/general-cheques";
        target += "?page=" + std::to_string(1 + random() % 100) + "&pageSize=50";
        if (n % 4 == 3) target += jobs ? "&search=trading%207" : "&search=invoice%209";
        timed(lists, connection, as_device(test::HttpRequest::get(target)));
      }
    });
  }
  clients.emplace_back([&] {
    auto connection = host.connect();
    while (!done) {
      timed(health, connection, test::HttpRequest::get("/health"));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });

  std::this_thread::sleep_for(std::chrono::seconds(1));
  measuring = true;
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  measuring = false;
  done = true;
  for (auto& client : clients) client.join();

  std::printf("%d cheque jobs + %d general cheques; %d writers, %d readers, /health every 100 ms; %d s\n", count, count,
              writers, readers, seconds);
  std::printf("%-16s %8s %8s %9s %9s %9s\n", "request", "answered", "non-200", "p50_ms", "p99_ms", "max_ms");
  print("list page", lists);
  print("save", saves);
  print("/health", health);
  std::error_code ec;
  const auto wal = std::filesystem::file_size(host.data_dir() / (std::string(db::PRIVATE_DATABASE_FILE) + "-wal"), ec);
  std::printf("write-ahead log after the run: %.1f MB\n", ec ? 0.0 : static_cast<double>(wal) / (1024.0 * 1024.0));
  return lists.failures + saves.failures + health.failures == 0 ? 0 : 1;
}
