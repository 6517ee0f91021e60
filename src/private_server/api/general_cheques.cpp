#include "private_server/api/general_cheques.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "private_server/api/rules/bigram_mask.hpp"
#include "private_server/api/rules/dates.hpp"
#include "private_server/api/rules/list_answer.hpp"
#include "private_server/api/rules/list_query.hpp"
#include "private_server/api/rules/packed_texts.hpp"
#include "private_server/api/rules/paging.hpp"
#include "private_server/api/rules/delete_record.hpp"
#include "private_server/api/rules/prepare_record.hpp"
#include "private_server/api/rules/text_rules.hpp"
#include "private_server/api/rules/text_finder.hpp"
#include "private_server/api/rules/text_search.hpp"
#include "private_server/database/record_outline.hpp"
#include "private_server/database/resource_store.hpp"
#include "private_server/database/summary_cache.hpp"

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

// Every text the filter, the search and the ordering read.
const db::OutlineShape& cheque_outline() {
  static const db::OutlineShape shape{
      {"chequebookId", "payee", "payeeName", "memo", "amount", "status", "voucherNo", "issueDate", "chequeDate",
       "createdAt"},
      {{"bank", {"name"}}, {"template", {"name"}}},
      std::pair<std::string_view, std::vector<std::string_view>>{"paymentDetails", {"docNo", "refNo", "description"}},
      {"chequeNumber"}};
  return shape;
}

// A cheque as the list reads it: the chequebook id and createdAt as stored,
// the two dates brought to "YYYY-MM-DD" ("" and a cleared flag when a text
// is no date), the cheque's number and ungrouped amount that a figure query
// looks in (general_cheque_figures), then the searched texts lower-cased
// once, in the order of general_cheque_search_texts (the payee, status and
// voucher filters find theirs there by name: filtered_texts below).
struct ChequeSummary {
  static constexpr const char* TYPE = GENERAL_CHEQUE;
  // The texts in the order `of` adds them; SEARCHED is the first searched one.
  enum Text : std::size_t { CHEQUEBOOK_ID, CREATED_AT, ISSUE_DATE, CHEQUE_DATE, NUMBER, UNGROUPED_AMOUNT, SEARCHED };

  PackedTexts texts;
  BigramMask searched;  // of the searched texts
  bool has_issue_date = false;
  bool has_cheque_date = false;

  std::string_view created_at() const { return texts[CREATED_AT]; }
  std::optional<std::string_view> issue_date() const {
    return has_issue_date ? std::optional(texts[ISSUE_DATE]) : std::nullopt;
  }
  std::optional<std::string_view> cheque_date() const {
    return has_cheque_date ? std::optional(texts[CHEQUE_DATE]) : std::nullopt;
  }

  static Result<ChequeSummary> of(const std::string& payload) {
    auto outline = db::outline_stored(payload, cheque_outline());
    if (!outline) return fail(outline.error());
    const Json& cheque = *outline;
    ChequeSummary summary;
    summary.texts.add(text_view(cheque, "chequebookId"));
    summary.texts.add(text_view(cheque, "createdAt"));
    const auto issue = normalize_date(text_view(cheque, "issueDate"));
    const auto due = normalize_date(text_view(cheque, "chequeDate"));
    summary.texts.add(issue.value_or(""));
    summary.texts.add(due.value_or(""));
    summary.has_issue_date = issue.has_value();
    summary.has_cheque_date = due.has_value();
    const ChequeFigures figures = general_cheque_figures(cheque);
    summary.texts.add(figures.number);
    summary.texts.add(figures.amount);
    for (auto text : general_cheque_search_texts(cheque)) {
      const std::string lowered = lower_case(text);
      summary.texts.add(lowered);
      summary.searched.add(lowered);
    }
    summary.texts.shrink_to_fit();
    return summary;
  }
};

// Where the filtered fields' texts lie in a summary, found once by name: the
// searched texts of a record whose filtered fields each hold their own name.
// A searched text added or moved in general_cheque_search_texts moves these
// with it.
struct FilteredTexts {
  std::size_t payee, payee_name, status, voucher_no;
};

const FilteredTexts& filtered_texts() {
  static const FilteredTexts at = [] {
    const Json probe = {{"payee", "payee"}, {"payeeName", "payeeName"}, {"status", "status"}, {"voucherNo", "voucherNo"}};
    const std::vector<std::string_view> searched = general_cheque_search_texts(probe);
    const auto position = [&](std::string_view field) {
      const auto found = std::find(searched.begin(), searched.end(), field);
      if (found == searched.end()) throw std::logic_error("A cheque filter's field is not among the searched texts.");
      return ChequeSummary::SEARCHED + static_cast<std::size_t>(found - searched.begin());
    };
    return FilteredTexts{position("payee"), position("payeeName"), position("status"), position("voucherNo")};
  }();
  return at;
}

// The filter's texts lower-cased like the summaries', and the search as a
// figure (figure_query).
struct LoweredFilter {
  TextFinder search;
  std::string payee, status, voucher_no;
  std::optional<FigureQuery> figure;
};

bool contains(std::string_view lowered_text, const std::string& lowered_query) {
  return lowered_text.find(lowered_query) != std::string_view::npos;
}

// A status is one of six words, so the filter names one of them: "Honored"
// must not also keep "Dishonored". Same lower-case mapping as the search.
bool matches_general_cheque_filter(const ChequeSummary& cheque, const ChequeFilter& f, const LoweredFilter& l) {
  const PackedTexts& t = cheque.texts;
  if (!f.chequebook_id.empty() && t[ChequeSummary::CHEQUEBOOK_ID] != f.chequebook_id) return false;
  if (!f.search.empty()) {
    bool found =
        l.search.may_be_in(cheque.searched) && t.any_contains(ChequeSummary::SEARCHED, t.size(), l.search);
    if (!found && l.figure) {
      found = matches_cheque_figures(t[ChequeSummary::NUMBER], t[ChequeSummary::UNGROUPED_AMOUNT], *l.figure);
    }
    if (!found) return false;
  }
  const FilteredTexts& at = filtered_texts();
  if (!f.payee.empty() && !contains(t[at.payee], l.payee) && !contains(t[at.payee_name], l.payee)) return false;
  if (!f.status.empty() && t[at.status] != l.status) return false;
  if (!f.voucher_no.empty() && !contains(t[at.voucher_no], l.voucher_no)) return false;
  return date_within(cheque.issue_date(), f.issue_from, f.issue_to) &&
         date_within(cheque.cheque_date(), f.cheque_from, f.cheque_to);
}

}  // namespace

std::variant<ListQuery, Refusal> read_general_cheque_query(const QueryParams& params) {
  return read_list_query(params, {"search", "payee", "status", "voucherNo", "chequebookId", "issueDateFrom",
                                  "issueDateTo", "chequeDateFrom", "chequeDateTo"});
}

Reply list_general_cheques(const RouteContext& context, const ListQuery& query) {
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
  const LoweredFilter lowered{TextFinder(lower_case(filter.search)), lower_case(filter.payee),
                              lower_case(filter.status), lower_case(filter.voucher_no), figure_query(filter.search)};

  const db::PageRequest page{query.page, query.page_size};
  const bool unfiltered = filter.search.empty() && filter.payee.empty() && filter.status.empty() &&
                          filter.voucher_no.empty() && filter.chequebook_id.empty() && !filter.issue_from &&
                          !filter.issue_to && !filter.cheque_from && !filter.cheque_to;
  auto listed =
      unfiltered
          ? db::list_summaries<ChequeSummary>(*context.state.database, db::EveryRecord{}, page)
          : db::list_summaries<ChequeSummary>(
                *context.state.database,
                [&](const ChequeSummary& cheque) { return matches_general_cheque_filter(cheque, filter, lowered); },
                page);
  if (!listed) return listed.error();
  db::SummaryPage& cheques = *listed;

  Json rest = Json::object();
  rest["pagination"] = to_json(cheques.pagination);
  rest["filters"] = Json{{"applied", std::move(applied)}};
  return list_answer(rest, "cheques", cheques.texts, context.headers);
}

Status prepare_general_cheque_list(db::PrivateDatabase& database) {
  return db::prepare_summaries<ChequeSummary>(database);
}

Reply save_general_cheque(const RouteContext& context, const Json& body) {
  auto prepared = prepare_record(body, "id", std::nullopt);
  if (!prepared) return prepared.error();
  Json& record = *prepared;
  auto chequebook_id = require_field(record, "chequebookId");
  if (!chequebook_id) return chequebook_id.error();

  const std::string id = record["id"].get<std::string>();
  if (auto saved = db::save_resource(*context.state.database, GENERAL_CHEQUE, id,
                                     *chequebook_id, record);
      !saved) {
    return saved.error();
  }
  return Json{{"cheque", std::move(record)}};
}

Reply delete_general_cheque(const RouteContext& context, const Json& body) {
  return delete_record_by_field(context, body, "generalChequeId", GENERAL_CHEQUE);
}

}  // namespace vellumo::api
