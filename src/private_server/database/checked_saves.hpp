#pragma once

// Store operations that read, decide and write under ONE hold of the lock.
// The plain operations of resource_store.hpp each take the lock anew, so a
// route that reads, checks and then saves with them lets another request's
// save fall between its check and its write: two renames to one payee name
// could both pass the duplicate test, and a bank edit could store a bank
// that a concurrent delete had just removed. These operations close that gap.
//
// The decision callbacks run while the lock is held: they must be quick, must
// not throw (an exception poisons the handle) and must never call the store.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "private_server/database/private_database.hpp"

namespace vellumo::db {

// Saves `record` under (type, id) unless `clashes` answers true for one of
// the live records of `type` already stored. Answers true when it saved,
// false when a clash kept it from saving (nothing is written then).
Result<bool> save_resource_unless_clash(PrivateDatabase& db, std::string_view type, std::string_view id,
                                        std::optional<std::string_view> parent_id, const nlohmann::json& record,
                                        const std::function<bool(const nlohmann::json& stored)>& clashes);

enum class EditOutcome {
  missing,   // no live record under (type, id); nothing written
  declined,  // `edit` answered none; nothing written
  saved,     // what `edit` answered was stored
};

// Reads the live record under (type, id), hands it to `edit` and stores what
// `edit` answers (none: leave the row alone).
Result<EditOutcome> edit_resource(PrivateDatabase& db, std::string_view type, std::string_view id,
                                  std::optional<std::string_view> parent_id,
                                  const std::function<std::optional<nlohmann::json>(nlohmann::json stored)>& edit);

// Removes the bank only when no template row names it as parent (tombstoned
// rows included, as the cascade counts them). Answers true when it removed
// the bank (or there was none to remove), false when templates kept it.
Result<bool> delete_bank_without_templates(PrivateDatabase& db, std::string_view bank_id);

// Live template rows per parent id, and of those the ones whose payload holds
// `source` as the text "user". Templates without a parent are not counted.
struct TemplateCounts {
  std::int64_t all = 0;
  std::int64_t user = 0;
};
Result<std::map<std::string, TemplateCounts>> count_templates_by_bank(PrivateDatabase& db);

}  // namespace vellumo::db
