/*
 * Exercises the multipart parser from both sides: hand-written bodies pin down single grammar
 * rules, and forms built by encode() must come back unchanged from parse_multipart(). The boundary
 * is read from a Content-Type value by multipart_boundary() and tested apart from parsing, so the
 * parser tests pass the bare boundary text themselves. Parsed content points into the body that
 * was parsed, which is why each test that reads parts keeps its body in a named local. The last
 * test adds seeded random forms and random damage.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "private_server/api/rules/multipart.hpp"

namespace vellumo::api {
namespace {

struct FormPart {
  std::string name;
  std::optional<std::string> type;
  std::string content;
};

std::string encode(const std::vector<FormPart>& parts, const std::string& boundary) {
  std::string body;
  for (const auto& part : parts) {
    body += "--" + boundary + "\r\n";
    // The name goes in unescaped, so callers must pass names without quotes or line breaks. The
    // fixed filename appears on plain text parts too and must not affect what is parsed.
    body += "Content-Disposition: form-data; name=\"" + part.name + "\"; filename=\"x.bin\"\r\n";
    if (part.type) body += "Content-Type: " + *part.type + "\r\n";
    // The first CRLF is the blank line that ends the headers. The last one belongs to the
    // following delimiter, so content "v" must be read back as one byte, not three.
    body += "\r\n" + part.content + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

TEST(MultipartBoundary, OnlyFormDataWithAUsableBoundaryIsAccepted) {
  struct Case {
    std::string content_type;
    std::optional<std::string> boundary;
  };
  // Media type and parameter name match in any case, and quotes are stripped from the value. A
  // boundary may have at most 70 characters and may not end in a space, so 71 letters are refused.
  const std::vector<Case> cases = {
      {"multipart/form-data; boundary=----WebKitFormBoundaryAbc123", "----WebKitFormBoundaryAbc123"},
      {"Multipart/Form-Data;BOUNDARY=\"a b:c\"", "a b:c"},
      {"multipart/form-data; charset=utf-8; boundary=x", "x"},
      {"multipart/form-data", std::nullopt},
      {"multipart/form-data; boundary=", std::nullopt},
      {"multipart/form-data; boundary=\"ends with space \"", std::nullopt},
      {"multipart/form-data; boundary=" + std::string(71, 'a'), std::nullopt},
      {"multipart/mixed; boundary=x", std::nullopt},
      {"application/json", std::nullopt},
      {"multipart/form-data; boundary=\"unclosed", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(multipart_boundary(c.content_type), c.boundary) << c.content_type;
}

TEST(MultipartParser, ReadsNamesTypesAndExactContentInOrder) {
  // The content holds line breaks and a CRLF followed by "--", so a parser that stops at anything
  // less than the full delimiter would cut it short. The explicit length 28 covers the whole
  // literal.
  const std::string png("\x89PNG\r\n\x1a\n\r\n--not-the-boundary", 28);
  std::string body = "preamble to ignore\r\n" +
                     encode({{"assetType", std::nullopt, "bank-logo"},
                             {"file", "image/png", png},
                             {"empty", "text/plain; charset=utf-8", ""}},
                            "B0undary") +
                     "epilogue";
  auto parts = parse_multipart(body, "B0undary");
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 3u);
  EXPECT_EQ((*parts)[0].name, "assetType");
  EXPECT_EQ((*parts)[0].content_type, std::nullopt);
  EXPECT_EQ((*parts)[0].content, "bank-logo");
  EXPECT_EQ((*parts)[1].content_type, "image/png");
  EXPECT_EQ((*parts)[1].content, png);
  EXPECT_EQ((*parts)[2].content_type, "text/plain; charset=utf-8");
  EXPECT_EQ((*parts)[2].content, "");
}

TEST(MultipartParser, PartsWithoutAFormDataNameHaveNoNameAndBadTypesReadAsNone) {
  // A missing or unreadable name leaves that part nameless but keeps the body valid, so all six
  // parts are still returned. The closing delimiter here has no CRLF after it, which is also
  // accepted.
  std::string body =
      "--b\r\nContent-Type: image/png\r\n\r\nno disposition\r\n"
      "--b\r\nContent-Disposition: attachment; name=\"file\"\r\n\r\nother kind\r\n"
      "--b\r\nContent-Disposition: form-data; filename=\"a\"\r\n\r\nno name\r\n"
      "--b\r\ncontent-disposition: FORM-DATA; name=file\r\nCONTENT-TYPE: not a type\r\n\r\nbad type\r\n"
      "--b\r\n\r\nno headers at all\r\n"
      "--b\r\nContent-Disposition: form-data; name=\"unclosed\r\n\r\nv\r\n"
      "--b--";
  auto parts = parse_multipart(body, "b");
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->size(), 6u);
  EXPECT_EQ((*parts)[0].name, std::nullopt);
  EXPECT_EQ((*parts)[1].name, std::nullopt);
  EXPECT_EQ((*parts)[2].name, std::nullopt);
  EXPECT_EQ((*parts)[3].name, "file");
  EXPECT_EQ((*parts)[3].content_type, std::nullopt);
  EXPECT_EQ((*parts)[4].content, "no headers at all");
  EXPECT_EQ((*parts)[5].name, std::nullopt);
}

TEST(MultipartParser, MalformedBodiesAreRefused) {
  // Refusal covers the whole body: the fourth entry has one complete part, yet nothing is returned
  // because the closing delimiter is absent.
  const std::vector<std::string> bodies = {
      "",
      "no delimiter at all",
      "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nnever closed",
      "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nvalue\r\n--b\r\n",  // no closing delimiter
      "--b\r\nContent-Disposition: form-data; name=\"a\"\r\nvalue\r\n--b--",       // no blank line
      "--b\r\nno colon here\r\n\r\nvalue\r\n--b--",
      "--b\r\n Content-Disposition: form-data; name=\"a\"\r\n\r\nv\r\n--b--",    // folded header
      "--bX\r\n\r\nv\r\n--b--",                                                   // boundary runs on
  };
  for (const auto& body : bodies) EXPECT_FALSE(parse_multipart(body, "b")) << body;
}

TEST(MultipartParser, TruncatingAValidBodyAnywhereIsRefused) {
  const std::string body = encode({{"file", "image/gif", "GIF89a...."}, {"catalogKey", std::nullopt, "k"}}, "zz");
  ASSERT_TRUE(parse_multipart(body, "zz"));
  // The closing "--" is the last thing that may not go missing; the final
  // CRLF after it is epilogue.
  const std::size_t required = body.size() - 2;
  // The longest prefix tried ends in "--zz-", one hyphen short of the closing delimiter. Prefixes
  // that end right after the first complete part are covered on the way.
  for (std::size_t cut = 0; cut < required; ++cut) {
    EXPECT_FALSE(parse_multipart(std::string_view(body).substr(0, cut), "zz")) << cut;
  }
}

// Random forms survive encoding and parsing unchanged, and random damage to
// a small corpus never crashes the parser or yields content from outside
// the body. Bounded and seeded, so every run checks the same inputs.
TEST(MultipartParser, RandomFormsRoundTripAndRandomDamageIsHandled) {
  // The engine's output for a seed is fixed by the standard, while the library distributions may
  // differ between implementations. Plain remainders therefore keep the inputs the same
  // everywhere.
  std::mt19937 random(20261216);
  auto byte = [&] { return static_cast<char>(random() % 256); };
  // encode() does not check content for the delimiter, so the boundary is long enough that at most
  // 199 random bytes will not contain it by chance.
  const std::string boundary = "----FuzzBoundary7MA4YWxkTrZu0gW";

  for (int round = 0; round < 300; ++round) {
    // Zero to four parts. With none, the body is just the closing delimiter and must parse to an
    // empty list, not a refusal.
    std::vector<FormPart> parts(random() % 5);
    for (auto& part : parts) {
      part.name = "n" + std::to_string(random() % 100);
      if (random() % 2) part.type = "image/png";
      std::size_t size = random() % 200;
      for (std::size_t i = 0; i < size; ++i) part.content.push_back(byte());
    }
    const std::string body = encode(parts, boundary);
    auto parsed = parse_multipart(body, boundary);
    ASSERT_TRUE(parsed) << round;
    ASSERT_EQ(parsed->size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ((*parsed)[i].name, parts[i].name);
      EXPECT_EQ((*parsed)[i].content_type, parts[i].type);
      EXPECT_EQ((*parsed)[i].content, parts[i].content);
    }
  }

  const std::vector<std::string> corpus = {
      encode({{"file", "image/png", "\x89PNG\r\n\x1a\n"}, {"metadataOnly", std::nullopt, "true"}}, "b"),
      "--b\r\n\r\n\r\n--b--",
      "x\r\n--b \t\r\nContent-Disposition: form-data; name=\"q\\\"s\"\r\n\r\n--b\r\n\r\n--b--",
  };
  for (int round = 0; round < 20000; ++round) {
    std::string body = corpus[random() % corpus.size()];
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !body.empty(); ++e) {
      // The remainder needs a non-empty body, hence the second half of the loop condition.
      std::size_t at = random() % body.size();
      switch (random() % 4) {
        case 0: body[at] = byte(); break;
        case 1: body.erase(at, 1 + random() % 4); break;
        // The literal has five characters plus its terminating NUL, so index 5 inserts a zero
        // byte.
        case 2: body.insert(at, 1, "\r\n-b\""[random() % 6]); break;
        default: body.insert(at, "\r\n--b"); break;
      }
    }
    auto parsed = parse_multipart(body, "b");
    // Damage may or may not break the form, so both outcomes are fine; the check below applies to
    // accepted bodies.
    if (!parsed) continue;
    for (const auto& part : *parsed) {
      // Even empty content must point into the body: a default view with a null pointer would fail
      // here. Content may end exactly at the end of the body.
      ASSERT_GE(part.content.data(), body.data());
      ASSERT_LE(part.content.data() + part.content.size(), body.data() + body.size());
    }
  }
}

}  // namespace
}  // namespace vellumo::api
