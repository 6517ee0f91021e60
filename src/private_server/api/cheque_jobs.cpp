#include "private_server/api/cheque_jobs.hpp"

#include <optional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "private_server/api/rules/asset_urls.hpp"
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

constexpr const char* CHEQUE_JOB = "cheque-job";
constexpr const char* PAYMENT_VOUCHER = "payment-voucher";

struct JobFilter {
  std::string search;
  std::string bank_id;
  std::optional<std::string> created_from;
  std::optional<std::string> created_to;
  // The template a job was saved with: how many jobs a template's delete
  // leaves holding their own copy of it.
  std::string template_id;
};

const Json* member(const Json& record, std::string_view key) {
  if (!record.is_object()) return nullptr;
  auto found = record.find(key);
  return found == record.end() ? nullptr : &*found;
}

// The key's text, or the empty text (also for no record).
std::string_view text_of(const Json* record, std::string_view key) {
  return record ? text_view(*record, key) : std::string_view();
}

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Every text the filter, the search, the bank options and the ordering read.
const db::OutlineShape& job_outline() {
  static const db::OutlineShape shape{
      {"voucherNo", "customer", "payee", "unit", "contactNo", "propertyRef", "createdAt"},
      {{"bank", {"id", "name"}}, {"template", {"id", "name"}}},
      std::nullopt};
  return shape;
}

// A job as the list reads it: the eight searched texts lower-cased once,
// then createdAt, the bank's id and its name, and the template's id as stored.
struct JobSummary {
  static constexpr const char* TYPE = CHEQUE_JOB;
  static constexpr std::size_t SEARCHED = 8, CREATED_AT = 8, BANK_ID = 9, BANK_NAME = 10, TEMPLATE_ID = 11;

  PackedTexts texts;
  BigramMask searched;  // of the searched texts
  bool bank_named = false;  // the bank's id and name are both texts: the job offers a bank option

  std::string_view created_at() const { return texts[CREATED_AT]; }

  static Result<JobSummary> of(const std::string& payload) {
    auto outline = db::outline_stored(payload, job_outline());
    if (!outline) return fail(outline.error());
    const Json& job = *outline;
    const Json* bank = member(job, "bank");
    const Json* tmpl = member(job, "template");
    JobSummary summary;
    for (auto text : {text_of(&job, "voucherNo"), text_of(&job, "customer"), text_of(&job, "payee"),
                      text_of(&job, "unit"), text_of(&job, "contactNo"), text_of(&job, "propertyRef"),
                      text_of(bank, "name"), text_of(tmpl, "name")}) {
      const std::string lowered = lower_case(text);
      summary.texts.add(lowered);
      summary.searched.add(lowered);
    }
    summary.texts.add(text_of(&job, "createdAt"));
    summary.texts.add(text_of(bank, "id"));
    summary.texts.add(text_of(bank, "name"));
    summary.texts.add(text_of(tmpl, "id"));
    summary.texts.shrink_to_fit();
    const Json* id = bank ? member(*bank, "id") : nullptr;
    const Json* name = bank ? member(*bank, "name") : nullptr;
    summary.bank_named = id && id->is_string() && name && name->is_string();
    return summary;
  }

  // The bank options, kept as jobs come and go (below).
  class Options;
};

using JobEntry = db::SummaryEntry<JobSummary>;

// `search` lower-cased like the summaries' texts.
bool matches_cheque_job_filter(const JobSummary& job, const JobFilter& f, const TextFinder& search) {
  if (!f.bank_id.empty() && job.texts[JobSummary::BANK_ID] != f.bank_id) return false;
  if (!f.template_id.empty() && job.texts[JobSummary::TEMPLATE_ID] != f.template_id) return false;
  if (!f.search.empty() &&
      !(search.may_be_in(job.searched) && job.texts.any_contains(0, JobSummary::SEARCHED, search))) {
    return false;
  }
  // The date is the first ten bytes of the host's UTC timestamp; a text too
  // short, or one whose tenth byte ends inside a character, has none.
  const std::string_view created = job.created_at();
  std::optional<std::string_view> day;
  if (created.size() >= 10 && !(created.size() > 10 && is_utf8_continuation(created[10]))) day = created.substr(0, 10);
  return date_within(day, f.created_from, f.created_to);
}

// One option per bank id, named as in the most recently updated job that
// holds it (the later insert within one millisecond), then ordered by name;
// equal names keep that same newest-first order. Kept per bank as jobs come
// and go: gathering them from every job on each request was an eighth of a
// warm page of 100,000 jobs. A bank whose newest job goes is named again
// from the jobs that remain, unless a newer one came in the same round.
class JobSummary::Options {
 public:
  void add(const JobEntry& job) {
    if (!job.summary.bank_named) return;
    const std::string_view id = job.summary.texts[BANK_ID];
    auto at = banks_.find(id);
    if (at == banks_.end()) at = banks_.emplace(std::string(id), Bank{}).first;
    Bank& bank = at->second;
    ++bank.jobs;
    if (bank.jobs == 1 || key_of(job) > bank.newest) name(bank, job);
  }

  void remove(const JobEntry& job) {
    if (!job.summary.bank_named) return;
    auto at = banks_.find(job.summary.texts[BANK_ID]);
    if (at == banks_.end()) return;
    Bank& bank = at->second;
    if (--bank.jobs == 0) {
      banks_.erase(at);
      changed_ = true;
      return;
    }
    if (!bank.unnamed && key_of(job) == bank.newest) {
      // Every job that remains is older; a job added later in this round
      // that is newer than the one gone names it without a search.
      bank.unnamed = true;
      bank.gone = bank.newest;
      bank.newest = Key{};
    }
  }

  void clear() {
    banks_.clear();
    json_ = Json::array();
    changed_ = false;
  }

  void settle(const db::SummaryOrder<JobSummary>& jobs) {
    std::size_t unnamed = 0;
    for (auto& [id, bank] : banks_) {
      if (bank.unnamed && bank.newest > bank.gone) bank.unnamed = false;
      if (bank.unnamed) {
        bank.newest = Key{};
        ++unnamed;
      }
    }
    if (unnamed > 0) {
      jobs.for_each([&](const JobEntry& job) {
        if (!job.summary.bank_named) return;
        auto at = banks_.find(job.summary.texts[BANK_ID]);
        if (at == banks_.end() || !at->second.unnamed) return;
        if (key_of(job) > at->second.newest) name(at->second, job);
      });
      for (auto& [id, bank] : banks_) bank.unnamed = false;
    }
    if (changed_) rebuild();
  }

  Json json() const { return json_; }

 private:
  // The options in their order, after a round that changed them.
  void rebuild() {
    std::vector<std::pair<const std::string*, const Bank*>> chosen;
    chosen.reserve(banks_.size());
    for (const auto& [id, bank] : banks_) chosen.emplace_back(&id, &bank);
    std::sort(chosen.begin(), chosen.end(),
              [](const auto& a, const auto& b) { return a.second->newest > b.second->newest; });
    std::vector<Json> options;
    options.reserve(chosen.size());
    for (const auto& [id, bank] : chosen) options.push_back(Json{{"id", *id}, {"name", bank->name}});
    sort_by_name(options);
    json_ = Json(std::move(options));
    changed_ = false;
  }

  // Newer is greater: the update time, then the rowid (the later insert).
  using Key = std::pair<std::int64_t, std::int64_t>;
  static Key key_of(const JobEntry& job) { return {job.updated_at, job.rowid}; }

  struct Bank {
    std::size_t jobs = 0;  // live jobs that hold the bank's id with a name
    Key newest;            // the job that names the bank
    std::string name;
    bool unnamed = false;  // its naming job went this round
    Key gone;              // that job
  };

  void name(Bank& bank, const JobEntry& job) {
    bank.newest = key_of(job);
    bank.name = job.summary.texts[BANK_NAME];
    changed_ = true;  // also the order: equal names follow their naming jobs
  }

  std::map<std::string, Bank, std::less<>> banks_;
  Json json_ = Json::array();
  bool changed_ = false;  // json_ lags behind banks_
};

}  // namespace

Reply save_job(const RouteContext& context, const Json& body, std::string_view resource_type) {
  Json request = body;
  if (request.is_object()) {
    if (auto job_id = request.find("jobId"); job_id != request.end()) {
      Json named = std::move(*job_id);
      request.erase(job_id);
      if (named.is_string() && !is_blank(named.get_ref<const std::string&>())) request["id"] = std::move(named);
    }
  }
  auto prepared = prepare_record(std::move(request), "id", std::nullopt);
  if (!prepared) return prepared.error();
  Json& record = *prepared;

  const std::string id = record["id"].get<std::string>();
  if (auto saved = db::save_resource(*context.state.database, resource_type, id, std::nullopt, record); !saved) {
    return saved.error();
  }
  return Json{{"job", std::move(record)}};
}

Reply save_cheque_job(const RouteContext& context, const Json& body) { return save_job(context, body, CHEQUE_JOB); }

Reply save_payment_voucher(const RouteContext& context, const Json& body) {
  return save_job(context, body, PAYMENT_VOUCHER);
}

Reply list_payment_vouchers(const RouteContext& context) {
  auto vouchers = db::list_resources(*context.state.database, PAYMENT_VOUCHER);
  if (!vouchers) return vouchers.error();
  Json list(std::move(*vouchers));
  rewrite_asset_urls(list, context.headers);
  return Json{{"jobs", std::move(list)}};
}

std::variant<ListQuery, Refusal> read_cheque_job_query(const QueryParams& params) {
  return read_list_query(params, {"search", "bankId", "createdDateFrom", "createdDateTo", "templateId"});
}

Reply list_cheque_jobs(const RouteContext& context, const ListQuery& query) {
  JobFilter filter{query.trimmed("search"), query.trimmed("bankId"), std::nullopt, std::nullopt};
  const std::string created_from = query.trimmed("createdDateFrom");
  const std::string created_to = query.trimmed("createdDateTo");
  filter.created_from = normalize_date(created_from);
  filter.created_to = normalize_date(created_to);
  filter.template_id = query.trimmed("templateId");

  const TextFinder search(lower_case(filter.search));
  const db::PageRequest page{query.page, query.page_size};
  const bool unfiltered = filter.bank_id.empty() && filter.search.empty() && !filter.created_from && !filter.created_to &&
                          filter.template_id.empty();
  auto listed = unfiltered ? db::list_summaries<JobSummary>(*context.state.database, db::EveryRecord{}, page)
                           : db::list_summaries<JobSummary>(
                                 *context.state.database,
                                 [&](const JobSummary& job) { return matches_cheque_job_filter(job, filter, search); },
                                 page);
  if (!listed) return listed.error();
  db::SummaryPage& jobs = *listed;

  Json applied = Json::object();
  applied["search"] = filter.search;
  applied["bankId"] = filter.bank_id;
  applied["createdDateFrom"] = created_from;
  applied["createdDateTo"] = created_to;
  // Said only when asked for, so a reader can tell that this filter was applied.
  if (!filter.template_id.empty()) applied["templateId"] = filter.template_id;
  Json rest = Json::object();
  rest["pagination"] = to_json(jobs.pagination);
  rest["filters"] = Json{{"applied", std::move(applied)}, {"options", Json{{"banks", std::move(jobs.options)}}}};
  return list_answer(rest, "jobs", jobs.texts, context.headers);
}

Status prepare_cheque_job_list(db::PrivateDatabase& database) {
  return db::prepare_summaries<JobSummary>(database);
}

Reply delete_cheque_job(const RouteContext& context, const Json& body) {
  return delete_record_by_field(context, body, "jobId", CHEQUE_JOB);
}

}  // namespace vellumo::api
