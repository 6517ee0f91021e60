/*
 * Takes image uploads as multipart forms, stores them as files with database records beside them,
 * and serves and deletes them. upload_image sorts the parts and checks them, then upload_asset
 * writes the file, its metadata record and, when a catalog key was sent, a catalog record, undoing
 * earlier steps if a later one fails. The generated file key ties these together: read_asset and
 * delete_asset use it to find both the file and its metadata record. Only the image types in one
 * table are accepted, and the same table limits the content types that read_asset answers with.
 */
#include "private_server/api/uploads.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include "private_server/api/rules/asset_files.hpp"
#include "private_server/api/rules/asset_urls.hpp"
#include "private_server/api/rules/multipart.hpp"
#include "private_server/api/rules/text_rules.hpp"
#include "private_server/api/rules/uuid.hpp"
#include "private_server/database/resource_store.hpp"
#include "private_server/database/store_fault.hpp"

namespace vellumo::api {

namespace {

// Keyed by the stored file's own key; holds the contentType that read_asset looks up.
constexpr const char* ASSET_METADATA = "asset-metadata";
// Keyed by the catalog key the caller sent; holds the contentType and the key of the file it
// stands for.
constexpr const char* CATALOG_ASSET = "catalog-asset";
constexpr const char* PARSE_ERROR = "Error parsing `multipart/form-data` request";
constexpr const char* UNSUPPORTED = "Only PNG, JPEG, WebP, GIF, and BMP images can be uploaded.";

// The extension names the stored file and also selects the signature check in
// bytes_match_image_type. A type added here without a branch there is refused on upload.
constexpr std::array<ImageType, 5> ALLOWED_IMAGE_TYPES = {{
    {"image/png", "png"},
    {"image/jpeg", "jpg"},
    {"image/webp", "webp"},
    {"image/gif", "gif"},
    {"image/bmp", "bmp"},
}};

// The closing slash matters: without it, a folder whose name merely begins the same way would
// match.
constexpr std::array<std::string_view, 3> CATALOG_PREFIXES = {
    "tallyquiverpro/banks/", "tallyquiverpro/cheques/", "tallyquiverpro/cheque-templates/"};

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// substr clamps to the text's end, so a text shorter than the prefix compares unequal and nothing
// is read past it.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A text part in its declared character set (UTF-8 when none), as UTF-8;
// none when the bytes are not valid in that set or the set is unknown.
std::optional<std::string> read_text_part(const MultipartPart& part) {
  std::string charset = "UTF-8";
  if (part.content_type) {
    if (auto params = header_parameters(*part.content_type)) {
      for (const auto& [key, value] : *params) {
        if (key == "charset") charset = value;
      }
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(charset.c_str(), &status);
  if (U_FAILURE(status)) return std::nullopt;
  // ICU by default replaces malformed bytes with a substitute character and carries on; stopping
  // turns them into an error, so the part reads as none.
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  const auto length = static_cast<int32_t>(part.content.size());
  // One UTF-16 unit per byte is enough for UTF-8 (four bytes make at most two units), plus the
  // terminator. A conversion that needs more room reports an overflow, which is a failure below.
  std::vector<UChar> utf16(part.content.size() + 1);
  int32_t units = ucnv_toUChars(converter, utf16.data(), static_cast<int32_t>(utf16.size()), part.content.data(),
                                length, &status);
  // Closed before the status is looked at, so the failure path releases it too.
  ucnv_close(converter);
  if (U_FAILURE(status)) return std::nullopt;
  // One unit takes at most three bytes: U+20AC is one unit and three bytes, while a surrogate pair
  // is two units and four.
  std::string utf8(static_cast<std::size_t>(units) * 3 + 1, '\0');
  int32_t bytes = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &bytes, utf16.data(), units, &status);
  if (U_FAILURE(status)) return std::nullopt;
  utf8.resize(static_cast<std::size_t>(bytes));
  return utf8;
}

Reply parse_error() { return fail(Errc::bad_input, PARSE_ERROR); }

Json null_metadata() {
  return Json{{"metadata", {{"dpiX", nullptr}, {"dpiY", nullptr}, {"height", nullptr}, {"width", nullptr}}}};
}

// The file is written first and the records after it, so no record is saved for a file that failed
// to be written. `bytes` and `type` must already have been checked against each other.
Reply upload_asset(const RouteContext& context, std::string_view bytes, const ImageType& type,
                   const std::optional<std::string>& catalog_key) {
  // The name is made here and owes nothing to the client's file name, so uploads do not overwrite
  // one another.
  const std::string key = new_uuid_v4() + "." + std::string(type.extension);
  auto written = write_new_asset(context.state.assets_dir, key, bytes);
  if (auto* e = std::get_if<FileError>(&written)) return db::file_failure(e->error_number, e->text);

  // A file whose record cannot be stored would stay in the folder with no
  // one to name it: it goes, with the record saved before it.
  auto& database = *context.state.database;
  const auto unstored = [&](Error error) -> Reply {
    (void)remove_asset_file(context.state.assets_dir, key);
    return error;
  };
  const std::string media_type(type.media_type);
  if (auto saved = db::save_resource(database, ASSET_METADATA, key, std::nullopt, Json{{"contentType", media_type}});
      !saved) {
    return unstored(saved.error());
  }
  if (catalog_key) {
    // This record leads from the caller's catalog key to the generated file key. If it cannot be
    // saved, the metadata record and the file are both removed, and the store's error is the one
    // answered.
    Json record{{"contentType", media_type}, {"key", key}};
    if (auto saved = db::save_resource(database, CATALOG_ASSET, *catalog_key, std::nullopt, record); !saved) {
      (void)db::delete_resource(database, ASSET_METADATA, key);
      return unstored(saved.error());
    }
  }
  return Json{{"upload", {{"key", key}, {"url", asset_url(context.headers, key)}}}};
}

RawReply bare(std::uint16_t status) { return RawReply{status, "", ""}; }

// Reads four bytes, lowest first: 36 00 00 00 gives 54. The cast through unsigned char stops a
// signed char such as FF from spreading its sign over the higher bits. The caller makes sure that
// at + 3 is inside `bytes`.
std::uint32_t little_endian_32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

// "BM" alone is any text that starts so. A bitmap's 14-byte file header
// names the file size and the pixel offset, and the header after it starts
// with its own size, one of the known versions; all three must fit the bytes.
// A file size of 0 is allowed: some writers leave it so.
bool looks_like_bmp(std::string_view bytes) {
  constexpr std::size_t FILE_HEADER = 14;
  constexpr std::array<std::uint32_t, 7> INFO_HEADER_SIZES = {12, 40, 52, 56, 64, 108, 124};
  // 18 bytes cover all three reads below, the last of which takes bytes 14 to 17.
  if (bytes.size() < FILE_HEADER + 4 || !starts_with(bytes, "BM")) return false;
  const std::uint32_t file_size = little_endian_32(bytes, 2);
  const std::uint32_t pixels_at = little_endian_32(bytes, 10);
  const std::uint32_t info_size = little_endian_32(bytes, 14);
  // Checked before the sum below: a known size is at most 124, so FILE_HEADER + info_size cannot
  // overflow.
  if (std::find(INFO_HEADER_SIZES.begin(), INFO_HEADER_SIZES.end(), info_size) == INFO_HEADER_SIZES.end()) return false;
  // With a 40-byte header the pixels can start at 54 at the earliest, and at least one byte must
  // follow that offset.
  if (pixels_at < FILE_HEADER + info_size || pixels_at >= bytes.size()) return false;
  // The named size may be smaller than the bytes received, so trailing bytes after the bitmap are
  // accepted.
  return file_size == 0 || (file_size > pixels_at && file_size <= bytes.size());
}

}  // namespace

// Parameters and letter case are ignored: "Image/PNG; name=x" is cut at the semicolon to
// "Image/PNG" and matches image/png. A part that declares no type gets none, and upload_image then
// refuses it.
std::optional<ImageType> image_type_for(const std::optional<std::string>& declared) {
  if (!declared) return std::nullopt;
  std::string_view essence = trim_white_space(std::string_view(*declared).substr(0, declared->find(';')));
  for (const ImageType& type : ALLOWED_IMAGE_TYPES) {
    if (ascii_iequals(essence, type.media_type)) return type;
  }
  return std::nullopt;
}

bool bytes_match_image_type(const ImageType& type, std::string_view bytes) {
  if (type.extension == "png") return starts_with(bytes, std::string_view("\x89PNG\r\n\x1a\n", 8));
  if (type.extension == "jpg") return starts_with(bytes, "\xFF\xD8\xFF");
  if (type.extension == "gif") return starts_with(bytes, "GIF87a") || starts_with(bytes, "GIF89a");
  // Bytes 4 to 7 hold the RIFF chunk's size, which varies, so they are skipped; the length check
  // keeps substr(8, 4) within the text.
  if (type.extension == "webp") return bytes.size() >= 12 && starts_with(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP";
  if (type.extension == "bmp") return looks_like_bmp(bytes);
  return false;
}

bool is_valid_catalog_key(std::string_view key) {
  // The emptiness test comes first because front() needs a character. Two dots in a row are
  // refused anywhere, so "a..b" fails as well as "../".
  if (key.empty() || key.find("..") != std::string_view::npos || key.front() == '/') return false;
  for (auto prefix : CATALOG_PREFIXES) {
    if (starts_with(key, prefix)) return true;
  }
  return false;
}

server::StagedRoute upload_image_route() {
  server::StagedRoute route;
  // Runs on the headers alone, so a request without a usable boundary can be refused with its own
  // message before any part is parsed.
  route.precheck = [](const Headers& headers) -> std::optional<Reply> {
    auto type = headers.first("content-type");
    if (!type || !multipart_boundary(*type)) {
      return Refusal{fail(Errc::bad_input, "Invalid `boundary` for `multipart/form-data` request")};
    }
    return std::nullopt;
  };
  route.unreadable = [] { return parse_error(); };
  route.body = upload_image;
  return route;
}

Reply upload_image(const RouteContext& context, std::string_view content_type, std::string&& body) {
  auto boundary = multipart_boundary(content_type);
  if (!boundary) return parse_error();
  auto parts = parse_multipart(body, *boundary);
  if (!parts) return parse_error();

  // Points into `parts`, which must outlive it. When a name is repeated, the last part with that
  // name counts, for the other fields as well.
  const MultipartPart* file = nullptr;
  std::optional<std::string> catalog_key;
  bool metadata_only = false;
  for (const MultipartPart& part : *parts) {
    if (!part.name) continue;
    if (*part.name == "file") {
      file = &part;
    } else if (*part.name == "catalogKey") {
      // An unreadable key becomes the empty text, not an absent one: is_valid_catalog_key refuses
      // it, where an absent key would let the upload go on without a catalog record.
      catalog_key = read_text_part(part).value_or(std::string());
    } else if (*part.name == "metadataOnly") {
      auto text = read_text_part(part);
      metadata_only = text && *text == "true";
    }
  }

  // Answered before the other checks, so such a request needs no file and stores nothing.
  if (metadata_only) return null_metadata();
  if (catalog_key && !is_valid_catalog_key(*catalog_key)) return fail(Errc::bad_input, "Invalid catalog asset key.");
  if (!file) return fail(Errc::bad_input, "file is required.");
  auto type = image_type_for(file->content_type);
  // The declared type and the leading bytes must agree: PNG bytes sent as image/gif are refused.
  if (!type || !bytes_match_image_type(*type, file->content)) return fail(Errc::unsupported, UNSUPPORTED);
  return upload_asset(context, file->content, *type, catalog_key);
}

Reply delete_asset(const RouteContext& context, const Json& body) {
  auto key = require_field(body, "key");
  if (!key) return key.error();
  const std::string& name = *key;
  // NAME_MAX: a longer name cannot be a file here, and unlink would fail
  // with "File name too long".
  if (!is_valid_asset_key(name) || name.size() > NAME_MAX) return fail(Errc::bad_input, "Invalid asset key.");

  // The file goes before its record. If removal fails, the record stays and still describes the
  // file.
  auto removed = remove_asset_file(context.state.assets_dir, name);
  if (auto* e = std::get_if<FileError>(&removed)) return db::file_failure(e->error_number, e->text);
  if (auto deleted = db::delete_resource(*context.state.database, ASSET_METADATA, name); !deleted) {
    return deleted.error();
  }
  return Json{{"ok", true}};
}

Reply read_asset(const RouteContext& context, std::string_view file_name) {
  if (!is_valid_asset_key(file_name)) return bare(400);
  // This route's failures are bare statuses, a failed task included.
  try {
    auto found = find_asset_file(context.state.assets_dir, file_name);
    if (std::holds_alternative<FileMissing>(found)) return bare(404);
    if (std::holds_alternative<FileError>(found)) return bare(500);

    std::string content_type = "application/octet-stream";
    // The lookup only improves the content type: without a database, or when the read fails or
    // finds no record, the file is still served as application/octet-stream.
    if (context.state.database) {
      auto stored = db::get_resource(*context.state.database, ASSET_METADATA, file_name);
      if (stored && *stored && (**stored).is_object()) {
        auto found = (**stored).find("contentType");
        if (found != (**stored).end() && found->is_string()) {
          for (const ImageType& type : ALLOWED_IMAGE_TYPES) {
            // The type is taken from the table, so a stored text outside it leaves the default in
            // place.
            if (found->get_ref<const std::string&>() == type.media_type) content_type = std::string(type.media_type);
          }
        }
      }
    }
    // The open file travels in the reply in place of a body text. nosniff holds the browser to the
    // type given, and the policy keeps an image opened as a page from loading anything.
    return RawReply{200,
                    std::move(content_type),
                    {},
                    {{"x-content-type-options", "nosniff"},
                     {"content-security-policy", "default-src 'none'"},
                     {"content-disposition", "inline"}},
                    std::make_shared<const AssetFile>(std::move(std::get<AssetFile>(found)))};
  } catch (const std::exception&) {
    return bare(500);
  }
}

}  // namespace vellumo::api
