#pragma once

// Shared pieces of the route query decoders. A query that cannot be read into
// its route's record is refused with 400 plain text before the guard runs, so
// an unpaired device learns nothing from a malformed query beyond that.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

// An unsigned 32-bit decimal: one optional "+", then one or more digits, at
// most 4294967295. Leading zeros are fine; "-", spaces, fractions are not.
// Also reads the iteration count of a safety-password verifier.
std::optional<std::uint32_t> read_decimal_u32(std::string_view text);

// 400 plain text with the reason.
Refusal query_refusal(std::string_view reason);

// A refusal when any of the route's own keys is given more than once; a
// repeated key that the route does not know is ignored like any unknown key.
std::optional<Refusal> refuse_repeated_keys(const QueryParams& query, std::initializer_list<std::string_view> keys);

// A required text parameter (BankIdQuery's bankId, TemplateIdQuery's
// templateId, AssetKeyQuery's key): a refusal when it is absent or given more
// than once; an empty value is the empty text.
std::variant<std::string, Refusal> read_required_text_param(const QueryParams& query, std::string_view key);

// An optional unsigned 32-bit parameter: none when absent, a refusal when
// present but not a number of that form.
std::variant<std::optional<std::uint32_t>, Refusal> read_u32_param(const QueryParams& query, std::string_view key);

}  // namespace vellumo::api
