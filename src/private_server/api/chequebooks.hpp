#pragma once

// Chequebooks: GET, POST/PUT and DELETE /api/app/chequebooks. The host adds
// an id and timestamps and checks only that bankId and templateId are given;
// cheque ranges are the page's business.

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

Reply list_chequebooks(const RouteContext& context);
// POST and PUT alike: `chequebookId` (a text) names the record to replace.
Reply save_chequebook(const RouteContext& context, const Json& body);
// Removes the chequebook alone; its general cheques stay.
Reply delete_chequebook(const RouteContext& context, const Json& body);

}  // namespace vellumo::api
