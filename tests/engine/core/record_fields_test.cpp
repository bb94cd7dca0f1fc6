#include <gtest/gtest.h>

#include "engine/core/record_fields.h"

using namespace vk;

namespace {

// What reading the whole record gives, field by field.
std::optional<RecordFields> as_whole(const std::string& text, std::string& error, ParseLimits limits) {
  auto whole = deserialize_table(text, &error, limits);
  if (!whole) return std::nullopt;
  if (!whole->is_object()) return error = "not a record", std::nullopt;
  RecordFields fields;
  for (auto& [key, value] : whole->items()) fields.emplace_back(key, value);
  return fields;
}

} // namespace

// The field reader must answer as the whole-record reader does: the same
// fields and values (number kinds included), the same refusals and errors.
TEST(RecordFields, AnswersAsTheWholeRecordReader) {
  const std::string texts[] = {
      R"({"b":1,"a":2.5,"c":"x"})",
      R"({"n":-3,"u":18446744073709551615,"f":1.0,"e":1e2,"t":true,"z":null})",
      R"({"box":[-0.4,-1,-0.4,0.4,0.3,0.4],"size":{"x":1,"y":1},"path":{"way":[[1,2],[3,4]],"k":{}}})",
      R"({"a":1,"a":"again","b":{"k":1,"k":2}})", // a key given twice keeps its last value
      R"({})",
      R"({"a":{"b":{"c":1}}})",    // at the depth limit
      R"({"a":{"b":{"c":{}}}})",   // past it
      R"({"a":[[["deep"]]]})",
      R"({"a" : [ {"b":[]} ] , "c" : "}{" })",
      "[1,2]", "7", "\"text\"", "null", "", "{", R"({"a":1,})", R"({"a":1} trailing)", R"({"a":tru})", "[{",
      R"({"\u00e9t\u00e9":"\ud83d\ude00"})",
  };
  ParseLimits limits;
  limits.max_depth = 3;
  for (const std::string& text : texts) {
    std::string error, expected_error;
    auto got = deserialize_record_fields(text, &error, limits);
    auto expected = as_whole(text, expected_error, limits);
    ASSERT_EQ(got.has_value(), expected.has_value()) << text;
    if (!got) {
      EXPECT_EQ(error, expected_error) << text;
      continue;
    }
    ASSERT_EQ(got->size(), expected->size()) << text;
    for (size_t i = 0; i < got->size(); ++i) {
      EXPECT_EQ((*got)[i].first, (*expected)[i].first) << text;
      EXPECT_EQ((*got)[i].second, (*expected)[i].second) << text;
      EXPECT_EQ((*got)[i].second.type(), (*expected)[i].second.type()) << text << " " << (*got)[i].first;
    }
  }
  std::string error;
  EXPECT_FALSE(deserialize_record_fields(R"({"a":"0123456789"})", &error, ParseLimits{.max_bytes = 8}));
  EXPECT_EQ(error, "text too long");
}
