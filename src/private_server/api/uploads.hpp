#pragma once

// Uploaded images: POST /api/app/uploads/image stores one image sent as a
// multipart form (or answers the host's empty image metadata), POST
// /api/app/uploads/delete removes one, GET /assets/{file_name} serves one
// without a device header so that image elements can load record URLs.

#include <optional>
#include <string>
#include <string_view>

#include "private_server/api/rules/route_types.hpp"
#include "private_server/router.hpp"

namespace vellumo::api {

struct ImageType {
  std::string_view media_type;  // "image/png", ...
  std::string_view extension;   // "png", ...
};

// The one of the five accepted types that the declared type names: the text
// before the first ";", trimmed, compared ignoring ASCII case. No alias
// (image/jpg, image/x-png) and no vector format is accepted.
std::optional<ImageType> image_type_for(const std::optional<std::string>& declared);

// Whether the bytes begin as an image of that type does (PNG signature,
// JPEG SOI marker, GIF87a/GIF89a, RIFF....WEBP, BM). A declared type alone
// would let any file be served back under an image type.
bool bytes_match_image_type(const ImageType& type, std::string_view bytes);

// Catalog keys are record ids only, never file names: non-empty, no "..",
// no leading "/", under one of the three catalog prefixes (case-sensitive).
bool is_valid_catalog_key(std::string_view key);

// The upload route's staged steps: the multipart content type is checked
// first (400 plain text), then the route's guard runs on its own, then the
// body is read whole and parsed here.
server::StagedRoute upload_image_route();
Reply upload_image(const RouteContext& context, std::string_view content_type, std::string&& body);

// {"ok":true} once neither the file nor its metadata row remains.
Reply delete_asset(const RouteContext& context, const Json& body);

// The file's bytes with its stored image type (else application/octet-
// stream), nosniff, a CSP that forbids everything and inline disposition.
// Errors are bare statuses: 400 for a name that is no asset key, 404 when
// there is no such regular file, 500 otherwise.
Reply read_asset(const RouteContext& context, std::string_view file_name);

}  // namespace vellumo::api
