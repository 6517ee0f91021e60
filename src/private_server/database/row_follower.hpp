#pragma once

// Follows the live rows of one resource type through the handle's change
// feed: the first read, and any read after the feed lost track (or another
// connection committed), reads every live row; later reads answer only the
// rows changed since, reread from the table.
//
// A full read comes a batch per call, in the order of the record ids, so
// that each hold of the store stays short and the caller can reduce a
// batch before it asks for the next one: holding every payload at once took
// ~500 MB of texts for 100,000 + 100,000 records, which the allocator then
// kept. What changes between the batches is read after the last one (the
// feed's rows since the read began); another connection's commit meanwhile
// starts the read over.
//
// Used inside a with_connection body, by one caller at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "private_server/database/change_feed.hpp"
#include "private_server/database/private_database.hpp"
#include "private_server/database/sqlite.hpp"

namespace vellumo::db {

struct LiveRow {
  std::int64_t rowid = 0;
  std::int64_t updated_at = 0;
  std::string id;
  std::string payload;  // payload_json, unparsed
};

struct RowUpdates {
  bool full = false;               // a full read begins here: drop what came before
  bool scan = false;               // `rows` are a batch of a full read
  bool more = false;               // the full read goes on at the next call
  std::vector<LiveRow> rows;       // live rows of the type: new or changed, or the batch
  std::vector<std::int64_t> gone;  // changed rowids that are no live row of the type
};

// Takes one batch of a full read (and may empty it); a failure ends the read.
using RowBatches = std::function<Status(std::vector<LiveRow>& batch)>;

class RowFollower {
 public:
  // A batch holds at most this many rows or (one row may be larger) about
  // this many payload bytes.
  static constexpr std::size_t BATCH_ROWS = 4096;
  static constexpr std::size_t BATCH_BYTES = 16 * 1024 * 1024;

  explicit RowFollower(std::string type) : type_(std::move(type)) {}

  // The changed rows, or the next batch of a full read. With `batches`, a
  // full read runs to its end in this call, each batch passed through it
  // (none in `rows`). The changes made while a full read went on come at
  // the call after its last batch. A failed read leaves the follower to
  // start over at the next call.
  //
  // `upto`: `c` reads that state the store's connection published (a
  // reader, PrivateDatabase::with_published_reader): the follower catches up
  // to its feed position and no further. A follower may move between the
  // two: after a published state it follows on the store's connection from
  // there, unless another connection committed since.
  Result<RowUpdates> catch_up(Connection& c, const ChangeFeed& feed, const RowBatches& batches = {},
                              const PublishedState* upto = nullptr);

  // The next call reads everything (the caller dropped its state).
  void reset() {
    at_.reset();
    scan_.reset();
  }

 private:
  struct Scan {
    ChangeFeed::Position start;
    std::int64_t data_version = 0;
    std::optional<std::string> after;  // the last id read
  };

  std::string type_;
  std::optional<ChangeFeed::Position> at_;
  // The store's connection's PRAGMA data_version at at_.
  std::int64_t data_version_ = 0;
  std::optional<Scan> scan_;
};

// A row as a follower last saw it: its rowid and the record id it held.
struct RowRef {
  std::int64_t rowid = 0;
  std::string_view id;
};

// The payloads of live rows that still hold (type, id), in order (one
// statement for all); none when any of them is gone, deleted or now another
// record.
Result<std::optional<std::vector<std::string>>> read_live_payloads(Connection& c, std::string_view type,
                                                                   const std::vector<RowRef>& rows);

// The same for one row.
Result<std::optional<std::string>> read_live_payload(Connection& c, std::int64_t rowid, std::string_view type,
                                                     std::string_view id);

}  // namespace vellumo::db
