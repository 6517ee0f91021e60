#include "private_server/api/general_cheques.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "private_server/api/asset_urls.hpp"
#include "private_server/api/dates.hpp"
#include "private_server/api/list_query.hpp"
#include "private_server/api/outlined_list.hpp"
#include "private_server/api/paging.hpp"
#include "private_server/api/delete_record.hpp"
#include "private_server/api/prepare_record.hpp"
#include "private_server/api/require_workstation.hpp"
#include "private_server/api/text_rules.hpp"
#include "private_server/api/text_search.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::api {

namespace {

constexpr const char* GENERAL_CHEQUE = "general-cheque";

struct ChequeFilter {
  std::string search;
  std::string payee;
  std::string status;
  std::string voucher_no;
  std::string chequebook_id;
  std::optional<std::string> issue_from;
  std::optional<std::string> issue_to;
  std::optional<std::string> cheque_from;
  std::optional<std::string> cheque_to;
};

// The key's text, or the empty text (a missing key, a value of another type,
// a record that is not an object).
std::string_view text_of(const Json& record, std::string_view key) {
  if (!record.is_object()) return {};
  auto found = record.find(key);
  if (found == record.end() || !found->is_string()) return {};
  return found->get_ref<const std::string&>();
}

icu::UnicodeString lowered(std::string_view text) {
  auto value = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  value.toLower(icu::Locale::getRoot());
  return value;
}

// A status is one of six words, so the filter names one of them: "Honored"
// must not also keep "Dishonored". Same lower-case mapping as the search.
bool status_matches(std::string_view status, const icu::UnicodeString& lowered_filter) {
  return lowered(status) == lowered_filter;
}

// Every text the filter, the search and the ordering read.
const OutlineShape& cheque_outline() {
  static const OutlineShape shape{
      {"chequebookId", "payee", "payeeName", "memo", "amount", "status", "voucherNo", "issueDate", "chequeDate",
       "createdAt"},
      {{"bank", {"name"}}, {"template", {"name"}}},
      std::pair<std::string_view, std::vector<std::string_view>>{"paymentDetails", {"docNo", "refNo", "description"}}};
  return shape;
}

bool matches_general_cheque_filter(const Json& cheque, const ChequeFilter& f, const icu::UnicodeString& status) {
  if (!f.chequebook_id.empty() && text_of(cheque, "chequebookId") != f.chequebook_id) return false;
  if (!f.search.empty() && !matches_general_cheque_search(cheque, f.search)) return false;
  if (!f.payee.empty() && !contains_ignore_case(text_of(cheque, "payee"), f.payee) &&
      !contains_ignore_case(text_of(cheque, "payeeName"), f.payee)) {
    return false;
  }
  if (!f.status.empty() && !status_matches(text_of(cheque, "status"), status)) return false;
  if (!f.voucher_no.empty() && !contains_ignore_case(text_of(cheque, "voucherNo"), f.voucher_no)) return false;
  if (!date_in_range(cheque, "issueDate", f.issue_from, f.issue_to)) return false;
  return date_in_range(cheque, "chequeDate", f.cheque_from, f.cheque_to);
}

}  // namespace

Reply list_general_cheques(const RouteContext& context, const QueryParams& params) {
  auto read = read_list_query(params, {"search", "payee", "status", "voucherNo", "chequebookId", "issueDateFrom",
                                       "issueDateTo", "chequeDateFrom", "chequeDateTo"});
  if (auto* refusal = std::get_if<Refusal>(&read)) return *refusal;
  const ListQuery& query = std::get<ListQuery>(read);

  auto guard = require_workstation(context);
  if (auto* e = std::get_if<ApiError>(&guard)) return *e;

  ChequeFilter filter;
  filter.search = query.trimmed("search");
  filter.payee = query.trimmed("payee");
  filter.status = query.trimmed("status");
  filter.voucher_no = query.trimmed("voucherNo");
  filter.chequebook_id = query.trimmed("chequebookId");
  Json applied = Json::object();
  for (auto key : {"search", "payee", "status", "voucherNo", "chequebookId"}) applied[key] = query.trimmed(key);
  const auto bound = [&](const char* key, std::optional<std::string>& into) {
    std::string text = query.trimmed(key);
    into = normalize_date(text);
    applied[key] = std::move(text);
  };
  bound("issueDateFrom", filter.issue_from);
  bound("issueDateTo", filter.issue_to);
  bound("chequeDateFrom", filter.cheque_from);
  bound("chequeDateTo", filter.cheque_to);
  const icu::UnicodeString status = lowered(filter.status);

  auto stored = read_outlined(*context.state.database, GENERAL_CHEQUE, cheque_outline());
  if (auto* e = std::get_if<ApiError>(&stored)) return *e;
  OutlinedList& cheques = std::get<OutlinedList>(stored);
  std::vector<Json> kept;
  for (Json& cheque : cheques.outlines) {
    if (matches_general_cheque_filter(cheque, filter, status)) kept.push_back(std::move(cheque));
  }
  sort_by_created_at(kept);
  Page page = paginate(std::move(kept), query.page, query.page_size);
  auto records = parse_outlined(cheques, page.records);
  if (auto* e = std::get_if<ApiError>(&records)) return *e;

  Json list = Json::array();
  for (Json& cheque : std::get<std::vector<Json>>(records)) {
    rewrite_asset_urls(cheque, context.headers);
    list.push_back(std::move(cheque));
  }
  Json answer = Json::object();
  answer["cheques"] = std::move(list);
  answer["pagination"] = to_json(page.pagination);
  answer["filters"] = Json{{"applied", std::move(applied)}};
  return answer;
}

Reply save_general_cheque(const RouteContext& context, const Json& body) {
  auto guard = require_workstation(context);
  if (auto* e = std::get_if<ApiError>(&guard)) return *e;

  auto prepared = prepare_record(body, "id", std::nullopt);
  if (auto* e = std::get_if<ApiError>(&prepared)) return *e;
  Json& record = std::get<Json>(prepared);
  auto chequebook_id = require_field(record, "chequebookId");
  if (auto* e = std::get_if<ApiError>(&chequebook_id)) return *e;

  const std::string id = record["id"].get<std::string>();
  if (auto saved = db::save_resource(*context.state.database, GENERAL_CHEQUE, id,
                                     std::get<std::string>(chequebook_id), record);
      !saved) {
    return error_response(500, saved.error());
  }
  return Json{{"cheque", std::move(record)}};
}

Reply delete_general_cheque(const RouteContext& context, const Json& body) {
  return delete_record_by_field(context, body, "generalChequeId", GENERAL_CHEQUE);
}

}  // namespace vellumo::api
