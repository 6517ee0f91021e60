// Acknowledged saves survive a kill -9 of the host process. Sixteen writers
// save records over HTTP against the real runner (half as the host's own
// workstation, half as paired workstations), creating records and replacing
// them; after a number of acknowledgements drawn from the seed the process
// gets SIGKILL. A new process on the same data folder must pass
// integrity_check and hold every save it acknowledged (a 2xx answer with the
// saved record) with the acknowledged content. A save in flight at the kill
// may be there or not, whole; nothing else may appear, and each record's
// stored revision counts its saves that reached the store. The rounds go on in
// the one folder, so every earlier round's saves are checked again.
//
// VELLUMO_KILL_ROUNDS chooses the number of rounds (3 by default; make soak
// runs 20) and VELLUMO_KILL_SEED the draws (printed, to repeat a run).

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "http_client.hpp"
#include "private_server/database/private_database.hpp"
#include "private_server/database/sqlite.hpp"
#include "runner_process.hpp"
#include "temp_dir.hpp"

namespace {

using nlohmann::json;
using vellumo::test::HttpConnection;
using vellumo::test::HttpRequest;
using vellumo::test::HttpResponse;
using vellumo::test::RunnerProcess;

constexpr unsigned short PORT = 3584;
constexpr int WRITERS = 16;
constexpr const char* HOST_DEVICE = "kill-test-host";
// Bounds each writer's loop should a kill never come.
constexpr int MAX_SAVES_PER_ROUND = 20000;

// The kinds of record the writers save. Both answer the saved record; an
// update names the record by `id_key` and replaces it whole.
struct Kind {
  const char* name;
  const char* type;  // the stored resource type
  const char* path;
  const char* update_method;
  const char* id_key;
  const char* answer_key;
  const char* list_key;
};
constexpr Kind KINDS[] = {
    {"payment voucher", "payment-voucher", "/api/app/payment-vouchers", "POST", "jobId", "job", "jobs"},
    {"payee", "payee", "/api/app/payees", "PUT", "payeeId", "payee", "payees"},
};
constexpr std::size_t KIND_COUNT = std::size(KINDS);

// One request a writer sent.
struct Save {
  std::size_t kind = 0;
  std::optional<std::string> id;  // none for a creation
  json body;
};

struct Writer {
  int index = 0;
  std::string device;
  std::mt19937_64 rng;
  int next_name = 0;
  // The last acknowledged content of each of this writer's records, by id.
  std::map<std::string, json> records[KIND_COUNT];
  // How many of its saves reached the store: its revision.
  std::map<std::string, std::int64_t> saves[KIND_COUNT];
  // Sent and not answered when the host died.
  std::optional<Save> in_flight;
  // This round: acknowledged creations and updates, and the first answer
  // that was no acknowledgement.
  std::size_t created = 0, updated = 0;
  std::string failure;
};

// What the main thread waits on: enough acknowledgements, or no writer left.
struct Progress {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t acknowledged = 0;
  int running = 0;
};

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::stoull(text);
}

std::uint64_t draw(std::mt19937_64& rng, std::uint64_t low, std::uint64_t high) {
  return std::uniform_int_distribution<std::uint64_t>(low, high)(rng);
}

std::string note_text(std::mt19937_64& rng) {
  // Up to 1.5 KB of text: records of many sizes share the pages.
  std::string text(draw(rng, 0, 1500), ' ');
  for (char& c : text) c = static_cast<char>('a' + draw(rng, 0, 25));
  return text;
}

HttpRequest save_request(const Save& save, const std::string& device) {
  const Kind& kind = KINDS[save.kind];
  HttpRequest request = HttpRequest::json(save.id ? kind.update_method : "POST", kind.path, save.body.dump());
  request.header("X-Device-Id", device);
  return request;
}

// Whether `record` holds every field the save sent (the host adds the id and
// the timestamps; the id key itself is not stored).
bool holds_sent_fields(const json& record, const Save& save) {
  if (!record.is_object()) return false;
  for (const auto& [key, value] : save.body.items()) {
    if (key == KINDS[save.kind].id_key || key == "updatedAt") continue;
    auto found = record.find(key);
    if (found == record.end() || *found != value) return false;
  }
  return true;
}

Save next_save(Writer& w, int round) {
  Save save;
  save.kind = draw(w.rng, 0, KIND_COUNT - 1);
  auto& records = w.records[save.kind];
  if (records.empty() || draw(w.rng, 0, 3) == 0) {
    save.body = {{"name", "writer " + std::to_string(w.index) + " round " + std::to_string(round) + " record " +
                              std::to_string(w.next_name++)},
                 {"writer", w.index},
                 {"step", 0},
                 {"note", note_text(w.rng)}};
    return save;
  }
  auto it = records.begin();
  std::advance(it, draw(w.rng, 0, records.size() - 1));
  save.id = it->first;
  save.body = it->second;  // as the page sends it: the record it has, changed
  save.body["step"] = it->second["step"].get<int>() + 1;
  save.body["note"] = note_text(w.rng);
  save.body[KINDS[save.kind].id_key] = it->first;
  return save;
}

void run_writer(Writer& w, int round, Progress& progress) {
  auto finished = [&] {
    std::lock_guard lock(progress.mutex);
    --progress.running;
    progress.changed.notify_all();
  };
  std::optional<HttpConnection> connection;
  try {
    connection.emplace(PORT);
  } catch (const std::exception&) {
    finished();  // the host is gone already
    return;
  }
  for (int n = 0; n < MAX_SAVES_PER_ROUND; ++n) {
    w.in_flight = next_save(w, round);
    const Save& save = *w.in_flight;
    HttpResponse answer;
    try {
      answer = connection->send(save_request(save, w.device));
    } catch (const std::exception&) {
      break;  // the host died with this save in flight
    }
    json record;
    if (answer.status >= 200 && answer.status < 300) {
      json body = json::parse(answer.body, nullptr, false);
      if (body.is_object() && body.contains(KINDS[save.kind].answer_key)) record = body[KINDS[save.kind].answer_key];
    }
    if (!holds_sent_fields(record, save) || !record["id"].is_string() || (save.id && record["id"] != *save.id)) {
      w.failure = std::string(KINDS[save.kind].name) + " save answered " + std::to_string(answer.status) + ": " +
                  answer.body.substr(0, 300);
      w.in_flight.reset();  // not a save in flight: refused or wrong, and reported
      break;
    }
    const std::string id = record["id"].get<std::string>();
    w.records[save.kind][id] = std::move(record);
    ++w.saves[save.kind][id];
    ++(save.id ? w.updated : w.created);
    w.in_flight.reset();
    std::lock_guard lock(progress.mutex);
    ++progress.acknowledged;
    progress.changed.notify_all();
  }
  finished();
}

json start_host(RunnerProcess& runner) {
  json status = runner.command(R"({"command":"start_private_server","lanAccess":false})");
  if (status.value("running", false) != true) throw std::runtime_error("the host did not start: " + status.dump());
  return status;
}

HttpResponse request(HttpRequest req, const std::string& device = HOST_DEVICE) {
  if (!device.empty()) req.header("X-Device-Id", device);
  return vellumo::test::http_request(PORT, req);
}

// The host's account, then a pairing for each odd writer, as their pages do.
void set_up_devices(std::vector<Writer>& writers) {
  json account = {{"registration", {{"deviceId", HOST_DEVICE}, {"companyName", "Kill Test Office"}}}};
  auto imported = request(HttpRequest::json("POST", "/api/private/catalog-import", account.dump()), "");
  ASSERT_EQ(imported.status, 200) << imported.body;
  for (Writer& w : writers) {
    if (w.index % 2 == 0) {
      w.device = HOST_DEVICE;
      continue;
    }
    w.device = "kill-test-workstation-" + std::to_string(w.index);
    auto code = request(HttpRequest::get("/api/private/pairing-code"));
    ASSERT_EQ(code.status, 200) << code.body;
    json pair = {{"deviceId", w.device},
                 {"deviceName", "Workstation " + std::to_string(w.index)},
                 {"platform", "linux"},
                 {"appVersion", "1.0.0"},
                 {"pairingCode", code.json()["code"]}};
    auto paired = request(HttpRequest::json("POST", "/api/private/pair", pair.dump()), "");
    ASSERT_EQ(paired.status, 200) << paired.body;
  }
}

std::string integrity_of(const std::filesystem::path& database_file) {
  auto connection = vellumo::db::Connection::open(database_file);
  if (!connection) return "open failed: " + connection.error().message;
  auto statement = (*connection)->prepare("PRAGMA integrity_check");
  if (!statement) return "prepare failed: " + statement.error().message;
  std::string text;
  for (;;) {
    auto row = statement->step();
    if (!row) return "step failed: " + row.error().message;
    if (!*row) break;
    auto line = statement->column_text(0);
    text += (text.empty() ? "" : "\n") + (line ? *line : line.error().message);
  }
  return text;
}

// Each stored record's revision, by type and id.
std::map<std::pair<std::string, std::string>, std::int64_t> revisions_of(const std::filesystem::path& database_file) {
  std::map<std::pair<std::string, std::string>, std::int64_t> revisions;
  auto connection = vellumo::db::Connection::open(database_file);
  if (!connection) throw std::runtime_error(connection.error().message);
  auto statement = (*connection)->prepare("SELECT resource_type, id, revision FROM private_resources");
  if (!statement) throw std::runtime_error(statement.error().message);
  for (;;) {
    auto row = statement->step();
    if (!row) throw std::runtime_error(row.error().message);
    if (!*row) break;
    revisions[{*statement->column_text(0), *statement->column_text(1)}] = *statement->column_int64(2);
  }
  return revisions;
}

struct Check {
  std::size_t landed = 0;   // saves in flight at the kill that were stored
  std::size_t records = 0;  // records checked
  std::vector<std::string> faults;
};

// Compares what the restarted host serves with what was acknowledged, then
// takes the stored state (in-flight saves that landed included) as the
// writers' records for the next round.
Check check_saves(std::vector<Writer>& writers, const std::filesystem::path& database_file) {
  Check check;
  const auto revisions = revisions_of(database_file);
  std::map<std::string, json> stored[KIND_COUNT];
  for (std::size_t k = 0; k < KIND_COUNT; ++k) {
    auto listed = request(HttpRequest::get(KINDS[k].path));
    if (listed.status != 200) {
      check.faults.push_back(std::string("listing ") + KINDS[k].name + "s answered " + std::to_string(listed.status));
      return check;
    }
    json list = listed.json()[KINDS[k].list_key];
    for (json& record : list) {
      const std::string id = record["id"].get<std::string>();
      stored[k][id] = std::move(record);
    }
  }
  std::set<std::string> known[KIND_COUNT];
  for (Writer& w : writers) {
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
      for (auto& [id, acknowledged] : w.records[k]) {
        known[k].insert(id);
        ++check.records;
        auto found = stored[k].find(id);
        const bool updating = w.in_flight && w.in_flight->kind == k && w.in_flight->id == id;
        if (found == stored[k].end()) {
          check.faults.push_back(std::string("lost ") + KINDS[k].name + " " + id + " of writer " +
                                 std::to_string(w.index));
        } else if (found->second == acknowledged) {
          continue;
        } else if (updating && holds_sent_fields(found->second, *w.in_flight)) {
          ++check.landed;
          acknowledged = found->second;
          ++w.saves[k][id];
        } else {
          check.faults.push_back(std::string(KINDS[k].name) + " " + id + " of writer " + std::to_string(w.index) +
                                 " is not as acknowledged: step " + found->second.value("step", json()).dump() +
                                 " stored, " + acknowledged["step"].dump() + " acknowledged");
        }
      }
    }
    if (w.in_flight && !w.in_flight->id) {
      const std::size_t k = w.in_flight->kind;
      for (auto& [id, record] : stored[k]) {
        if (!known[k].count(id) && holds_sent_fields(record, *w.in_flight)) {
          ++check.landed;
          known[k].insert(id);
          w.records[k][id] = record;
          w.saves[k][id] = 1;
          break;
        }
      }
    }
    w.in_flight.reset();
    for (std::size_t k = 0; k < KIND_COUNT; ++k) {
      for (const auto& [id, count] : w.saves[k]) {
        auto revision = revisions.find({KINDS[k].type, id});
        if (revision != revisions.end() && revision->second != count) {
          check.faults.push_back(std::string(KINDS[k].name) + " " + id + " has revision " +
                                 std::to_string(revision->second) + " after " + std::to_string(count) + " saves");
        }
      }
    }
  }
  for (std::size_t k = 0; k < KIND_COUNT; ++k) {
    for (auto& [id, record] : stored[k]) {
      if (!known[k].count(id)) check.faults.push_back(std::string("a ") + KINDS[k].name + " nobody saved: " + id);
    }
  }
  for (const Writer& w : writers) {
    auto validated = request(HttpRequest::get("/api/app/validate"), w.device);
    if (validated.status != 200) {
      check.faults.push_back("writer " + std::to_string(w.index) + "'s device is no longer admitted: " +
                             std::to_string(validated.status));
    }
  }
  return check;
}

TEST(KillDurability, EveryAcknowledgedSaveSurvivesSigkillOfTheHost) {
  std::signal(SIGPIPE, SIG_IGN);
  const std::uint64_t seed = env_number("VELLUMO_KILL_SEED", std::random_device{}());
  const int rounds = static_cast<int>(env_number("VELLUMO_KILL_ROUNDS", 3));
  std::cout << "kill -9 durability: seed " << seed << " (VELLUMO_KILL_SEED), " << rounds
            << " rounds (VELLUMO_KILL_ROUNDS)" << std::endl;
  RecordProperty("seed", std::to_string(seed));
  std::mt19937_64 rng(seed);

  vellumo::test::TempDir home;
  const auto database_file = home.path() / "com.vellumo.desktop" / "private" / vellumo::db::PRIVATE_DATABASE_FILE;
  std::vector<Writer> writers(WRITERS);
  for (int i = 0; i < WRITERS; ++i) {
    writers[i].index = i;
    writers[i].rng.seed(seed + 1 + static_cast<std::uint64_t>(i));
  }

  auto host = std::make_unique<RunnerProcess>(home.path().string());
  start_host(*host);
  set_up_devices(writers);
  if (HasFatalFailure()) return;

  std::size_t total_acknowledged = 0;
  for (int round = 1; round <= rounds; ++round) {
    const std::size_t kill_after = draw(rng, 100, 2000);
    const auto extra_wait = std::chrono::microseconds(draw(rng, 0, 2000));
    Progress progress;
    progress.running = WRITERS;
    std::vector<std::thread> threads;
    for (Writer& w : writers) {
      w.created = w.updated = 0;
      threads.emplace_back([&w, round, &progress] { run_writer(w, round, progress); });
    }
    {
      std::unique_lock lock(progress.mutex);
      progress.changed.wait(lock, [&] { return progress.acknowledged >= kill_after || progress.running == 0; });
    }
    std::this_thread::sleep_for(extra_wait);
    host->kill_now();
    for (auto& t : threads) t.join();

    std::size_t created = 0, updated = 0, in_flight = 0;
    for (const Writer& w : writers) {
      EXPECT_EQ(w.failure, "") << "writer " << w.index << " in round " << round;
      created += w.created;
      updated += w.updated;
      in_flight += w.in_flight ? 1 : 0;
    }
    total_acknowledged += created + updated;

    host = std::make_unique<RunnerProcess>(home.path().string());
    start_host(*host);
    const std::string integrity = integrity_of(database_file);
    EXPECT_EQ(integrity, "ok") << "round " << round;
    Check check = check_saves(writers, database_file);
    for (const auto& fault : check.faults) ADD_FAILURE() << "round " << round << ": " << fault;
    std::cout << "round " << round << ": killed after " << kill_after << " acknowledgements; acknowledged "
              << created + updated << " (" << created << " creations, " << updated << " updates), " << in_flight
              << " in flight, " << check.landed << " of them stored; " << check.records << " records checked, "
              << check.faults.size() << " faults, integrity " << integrity << std::endl;
    if (HasFailure()) break;
  }
  std::cout << "kill -9 durability: " << total_acknowledged << " acknowledged saves, seed " << seed << std::endl;
  EXPECT_EQ(host->finish(), 0);
}

}  // namespace
