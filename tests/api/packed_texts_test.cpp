#include "private_server/api/rules/packed_texts.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vellumo::api {
namespace {

// Against the plain model, a vector of strings, after each text is added and
// once the buffer is shrunk (more texts may follow a shrink).
TEST(PackedTexts, HoldsEachTextAsAddedBesideTheOthers) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {""},
      {"", "", ""},
      {"a"},
      {"trading 7", "", "2026-01-02T03:04:05.678Z", "bank-1", "Emirates NBD"},
      {std::string(70000, 'x'), "after a long one", std::string("nul\0inside", 10)},
      {"\xC3\xA9t\xC3\xA9", std::string(3, '\0'), "last"},
  };
  for (const auto& texts : cases) {
    PackedTexts packed;
    std::vector<std::string> model;
    for (const auto& text : texts) {
      packed.add(text);
      model.push_back(text);
      ASSERT_EQ(packed.size(), model.size());
      for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(packed[i], model[i]) << i;
    }
    packed.shrink_to_fit();
    packed.add("added after the shrink");
    model.push_back("added after the shrink");
    ASSERT_EQ(packed.size(), model.size());
    for (std::size_t i = 0; i < model.size(); ++i) EXPECT_EQ(packed[i], model[i]) << i;
  }
}

}  // namespace
}  // namespace vellumo::api
