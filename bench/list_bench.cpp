// The two paged lists under volume: GET /api/app/cheque-jobs and
// GET /api/app/general-cheques over 10,000 and 100,000 stored records, page 1
// of 50, without and with a search, through the real pipeline on loopback.
//
// Workload (fixed, no randomness): records shaped as the page writes them.
// A cheque job carries its bank and template snapshots (eight template fields)
// and twelve generated cheques, about 4.6 KB of JSON; a general cheque
// carries its bank, template and three payment details, about 2.9 KB. Every
// record has its own createdAt. The searches are "trading 7" for jobs
// (payee "Trading N", N = i mod 100: 11 % of the jobs match) and "invoice 9"
// for cheques (a payment detail's description "Invoice N", N = i mod 1000:
// 1.1 % match). Records are loaded through the store in batches.
//
// The host keeps a summary of every record per list and follows the store's
// changes, so three figures per list: "cold", the first request after the
// host started (every row read and summarised); "warm", repeated requests
// with nothing changed; "after save", a request right after one record of
// the listed type was saved. Baseline in the same run: db::list_resources of
// the same resource type, the store's plain read and parse of every row,
// which a list without summaries pays on every request; and "page", what a
// page costs without any list logic: SQLite's 50 newest rows of the type
// (a backward walk of the table, which stops at the 50th; through the
// type's index SQLite would read and sort every row of the type), each
// payload parsed, the answer's JSON
// encoded, in-process; "ratio" = warm_p50 / page_p50. Warm figures: 2
// warm-up requests, then RUNS requests on one keep-alive connection; p50
// and p99 (nearest rank) in milliseconds.
//
// Usage: vellumo-bench-lists [count ...]   (default 10000 100000; RUNS=n;
//        LISTS=<resource type> measures that type's lists only; BASE=0
//        leaves out the base and read figures, a full read each)
//
//        vellumo-bench-lists --rss <count>
// The host's memory after its first lists: <count> cheque jobs and as many
// general cheques are stored (as above), then a fresh process opens that
// data directory as a host and asks page 1 of both lists once, through the
// real pipeline. Prints its resident set size (VmRSS) before and after the
// lists, its peak (VmHWM), and VmRSS after malloc_trim(0) (what the
// allocator kept but no longer used).
//
//        vellumo-bench-lists --open <count>
// What opening a store of <count> + <count> records costs a start, and how
// much of it is SQLite's quick_check.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bench_records.hpp"
#include "host_fixture.hpp"
#include "private_server/database/row_follower.hpp"
#include "private_server/http_server.hpp"
#include "private_server/router.hpp"
#include "private_server/runtime.hpp"
#include "private_server/database/resource_store.hpp"
#include "private_server/database/store_steps.hpp"

namespace {

using namespace vellumo;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using bench::DEVICE;
using bench::cheque_job;
using bench::general_cheque;
using bench::load;

// The anchor of a warm page: the 50 newest rows of the type as SQLite
// gives them, parsed, and the answer encoded, with no summary, filter or
// paging of ours.
void sqlite_page(db::PrivateDatabase& database, const char* type) {
  auto texts = database.with_connection([&](db::Connection& c) -> Result<std::vector<std::string>> {
    auto stmt = c.prepare_cached(
        "SELECT payload_json FROM private_resources NOT INDEXED WHERE resource_type = ?1 AND deleted_at IS NULL "
        "ORDER BY rowid DESC LIMIT 50");
    if (!stmt) return fail(stmt.error());
    if (auto b = stmt->bind_text(1, type); !b) return fail(b.error());
    return db::read_payload_rows(*stmt);
  });
  if (!texts || texts->size() != 50) std::exit(1);
  Json list = Json::array();
  for (const std::string& text : *texts) {
    auto parsed = db::parse_json(text);
    if (!parsed) std::exit(1);
    list.push_back(std::move(*parsed));
  }
  const std::string encoded = Json{{"jobs", std::move(list)}}.dump();
  if (encoded.empty()) std::exit(1);
}

struct Figures {
  double p50;
  double p99;
};

Figures summarize(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const auto rank = [&](double q) {
    auto index = static_cast<std::size_t>(q * static_cast<double>(ms.size()) + 0.999999);
    return ms[std::clamp<std::size_t>(index, 1, ms.size()) - 1];
  };
  return {rank(0.50), rank(0.99)};
}

template <class F>
Figures measure(int runs, F&& once) {
  once();
  once();
  std::vector<double> ms;
  for (int r = 0; r < runs; ++r) {
    const auto start = Clock::now();
    once();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return summarize(std::move(ms));
}

// VmRSS or VmHWM of this process in MB.
double status_mb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024.0;
  }
  return -1;
}

// The host side of --rss: serves `dir` on loopback and asks both lists once.
int rss_host(const std::filesystem::path& dir) {
  auto database = db::open_private_database(dir);
  if (!database) {
    std::cerr << database.error() << "\n";
    return 1;
  }
  server::Runtime runtime;
  using boost::asio::ip::tcp;
  tcp::acceptor listener(runtime.io(), {boost::asio::ip::address_v4::loopback(), 0});
  const unsigned short port = listener.local_endpoint().port();
  server::AppState state{dir / "assets", *database,
                         std::make_shared<const std::chrono::steady_clock::time_point>(Clock::now())};
  auto host = server::spawn_private_host(runtime, std::move(listener), server::build_private_router(state));
  const double opened = status_mb("VmRSS");
  {
    test::HttpConnection connection(port);
    for (const char* path : {"/api/app/cheque-jobs?page=1&pageSize=50", "/api/app/general-cheques?page=1&pageSize=50"}) {
      auto res = connection.send(test::HttpRequest::get(path).header("X-Device-Id", DEVICE));
      if (res.status != 200) {
        std::cerr << path << ": " << res.status << " " << res.body << "\n";
        return 1;
      }
    }
  }
  const double listed = status_mb("VmRSS"), peak = status_mb("VmHWM");
  malloc_trim(0);
  std::printf("%.1f %.1f %.1f %.1f\n", opened, listed, peak, status_mb("VmRSS"));
  host.shutdown.send();
  host.task.wait();
  return 0;
}

int rss(int count, const char* self) {
  test::TempDir tmp;
  {
    auto database = db::open_private_database(tmp.path());
    if (!database) {
      std::cerr << database.error() << "\n";
      return 1;
    }
    load(**database, count);
  }
  const std::string command = std::string("'") + self + "' --rss-host '" + tmp.path().string() + "'";
  FILE* child = popen(command.c_str(), "r");
  char line[256] = {};
  const bool read = child && std::fgets(line, sizeof line, child);
  if (!child || pclose(child) != 0 || !read) {
    std::cerr << "the host process failed\n";
    return 1;
  }
  double opened = 0, listed = 0, peak = 0, trimmed = 0;
  std::sscanf(line, "%lf %lf %lf %lf", &opened, &listed, &peak, &trimmed);
  std::printf("The host's memory, %d cheque jobs + %d general cheques, page 1 of both lists once:\n", count, count);
  std::printf("  VmRSS at start %.1f MB; after the first lists %.1f MB (peak %.1f MB); after malloc_trim(0) %.1f MB\n",
              opened, listed, peak, trimmed);
  return 0;
}

// --open: what a start costs on a big store: <count> cheque jobs and as
// many general cheques are stored, the handle closed, then the store opened
// again as a start does (quick_check included), and SQLite's quick_check
// timed alone on a connection of its own.
int open_cost(int count) {
  test::TempDir tmp;
  {
    auto database = db::open_private_database(tmp.path());
    if (!database) {
      std::cerr << database.error() << "\n";
      return 1;
    }
    load(**database, count);
  }
  const auto file = tmp.path() / db::PRIVATE_DATABASE_FILE;
  const double mb = static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
  const auto opened_at = Clock::now();
  auto reopened = db::open_private_database(tmp.path());
  const double open_ms = std::chrono::duration<double, std::milli>(Clock::now() - opened_at).count();
  if (!reopened) {
    std::cerr << reopened.error() << "\n";
    return 1;
  }
  reopened->reset();
  auto connection = db::Connection::open(file);
  if (!connection) return 1;
  const auto checked_at = Clock::now();
  if (!(*connection)->exec("PRAGMA quick_check")) return 1;
  const double check_ms = std::chrono::duration<double, std::milli>(Clock::now() - checked_at).count();
  std::printf("A start on %d cheque jobs + %d general cheques (%.0f MB file, pages cached): open %.0f ms, of which "
              "quick_check alone %.0f ms\n",
              count, count, mb, open_ms, check_ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--open") return open_cost(std::atoi(argv[2]));
  if (argc == 3 && std::string(argv[1]) == "--rss-host") return rss_host(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--rss") return rss(std::atoi(argv[2]), std::filesystem::read_symlink("/proc/self/exe").string().c_str());
  std::vector<int> counts;
  for (int a = 1; a < argc; ++a) counts.push_back(std::atoi(argv[a]));
  if (counts.empty()) counts = {10000, 100000};
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int runs = std::getenv("RUNS") ? std::atoi(std::getenv("RUNS")) : 20;

  const char* only = std::getenv("LISTS");

  std::printf("%-8s %-14s %-12s %8s %8s %8s %8s %8s %8s %8s %8s %8s %6s\n", "records", "list", "search", "cold_ms",
              "warm_p50", "warm_p99", "save_p50", "save_p99", "base_p50", "read_p50", "hold_max", "page_p50", "ratio");
  for (int count : counts) {
    struct Workload {
      const char* path;
      const char* type;
      const char* search;
    };
    const Workload workloads[] = {{"/api/app/cheque-jobs", "cheque-job", ""},
                                  {"/api/app/cheque-jobs", "cheque-job", "trading%207"},
                                  {"/api/app/general-cheques", "general-cheque", ""},
                                  {"/api/app/general-cheques", "general-cheque", "invoice%209"}};
    for (const auto& w : workloads) {
      if (only && *only && std::string_view(only) != w.type) continue;
      // A fresh host per workload, so that its first request is a cold one.
      test::HostFixture host;
      load(*host.database(), count);
      std::string target = std::string(w.path) + "?page=1&pageSize=50";
      if (*w.search) target += std::string("&search=") + w.search;
      const auto request = test::HttpRequest::get(target).header("X-Device-Id", DEVICE);
      auto connection = host.connect();
      const auto list_once = [&] {
        auto res = connection.send(request);
        if (res.status != 200) {
          std::cerr << target << ": " << res.status << " " << res.body << "\n";
          std::exit(1);
        }
      };
      const auto cold_start = Clock::now();
      list_once();
      const double cold = std::chrono::duration<double, std::milli>(Clock::now() - cold_start).count();
      const Figures warm = measure(runs, list_once);

      // One save of the listed type before each list (not timed).
      int saved = 0;
      std::vector<double> after_save;
      for (int r = 0; r < runs; ++r) {
        const bool job = std::string_view(w.type) == "cheque-job";
        Json record = job ? cheque_job(count + saved) : general_cheque(count + saved);
        ++saved;
        const std::string id = record["id"];
        std::optional<std::string> parent;
        if (!job) parent = record["chequebookId"].get<std::string>();
        if (auto stored = db::save_resource(*host.database(), w.type, id, parent, record); !stored) std::exit(1);
        const auto start = Clock::now();
        list_once();
        after_save.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      const Figures save = summarize(std::move(after_save));

      const bool full_reads = !std::getenv("BASE") || std::string_view(std::getenv("BASE")) != "0";
      const Figures base = !full_reads ? Figures{0, 0} : measure(std::max(1, runs / 10), [&] {
        if (auto all = db::list_resources(*host.database(), w.type); !all) std::exit(1);
      });
      double hold_max = 0;  // the longest hold of the store over the reads
      const Figures read = !full_reads ? Figures{0, 0} : measure(std::max(1, runs / 10), [&] {
        // A new follower reads every live row, a batch per hold: the
        // store's part of a list's first read.
        db::RowFollower follower(w.type);
        auto& database = *host.database();
        for (bool more = true; more;) {
          const auto hold_start = Clock::now();
          auto batch = database.with_connection(
              [&](db::Connection& c) { return follower.catch_up(c, database.change_feed()); });
          if (!batch) std::exit(1);
          hold_max = std::max(hold_max, std::chrono::duration<double, std::milli>(Clock::now() - hold_start).count());
          more = batch->more;
        }
      });
      const Figures page = measure(runs, [&] { sqlite_page(*host.database(), w.type); });
      std::printf("%-8d %-14s %-12s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.2f %6.2f\n", count, w.type + 0,
                  *w.search ? w.search : "-", cold, warm.p50, warm.p99, save.p50, save.p99, base.p50, read.p50, hold_max,
                  page.p50, warm.p50 / page.p50);
    }
  }
  std::printf("cold = the host's first list request; save = a list right after one save of the type;\n"
              "base = db::list_resources of every row of the type; read = every live row's text unparsed, a batch at a time;\n"
              "hold_max = the longest single hold of the store during those reads;\n"
              "page = SQLite's 50 newest rows of the type parsed and encoded in-process; ratio = warm_p50 / page_p50\n");
  return 0;
}
