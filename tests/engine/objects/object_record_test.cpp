#include "engine/objects/object_record.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

using namespace vk;

namespace {

ObjectRecord record_of(const Json& fields) {
  ObjectRecord r;
  for (auto& [key, value] : fields.items()) r.set(key, value);
  return r;
}

// The record's text is the one its JSON object writes, number kinds, key
// order and escapes included.
TEST(ObjectRecord, TextIsTheJsonObjectsText) {
  const Json cases[] = {
      Json::object(),
      Json{{"old_y", 2.0}, {"delay", 6}, {"big", 18446744073709551615ull}, {"neg", -3}, {"yaw", 2.356194490192345}},
      Json{{"box", {-0.4, -1, -0.4, 0.4, 0.3, 0.4}}, {"size", {{"x", 1}, {"y", 1.0}}}, {"way", Json::array()}},
      Json{{"path", {{"following", false}, {"lastpos", {{"x", 0}, {"y", 0}, {"z", 0}}}, {"way", {{1, 2.5}}}}}},
      Json{{"quote\"and\\slash", "tab\there"}, {"ctrl\x01", "\xe2\x82\xac"}, {"bad utf8", "\xff"}, {"", nullptr}},
      Json{{"jump_sound_cooloff", 0}, {"opinion_sound_cooloff", 0.0}, {"b", true}, {"a", "x"}},
      // Keys alike in their first bytes, and bytes past ASCII.
      Json{{"base_colbox", 1}, {"base_col", 2}, {"base_colbox_x", 3}, {"base_cola", 4}, {"\xc3\xa9t\xc3\xa9", 5},
           {"zz", 6}, {std::string("a\0b", 3), 7}, {"a", 8}},
  };
  for (const Json& fields : cases) {
    ObjectRecord r = record_of(fields);
    EXPECT_EQ(r.text(), serialize_table(fields)) << fields.dump();
    EXPECT_EQ(serialize_table(r.to_json()), serialize_table(fields));
    for (auto& [key, value] : fields.items()) {
      ASSERT_NE(r.find(key), nullptr) << key;
      EXPECT_EQ(*r.find(key), value);
    }
    EXPECT_FALSE(r.contains("base_co"));
  }
}

TEST(ObjectRecord, EqualListsAreSharedButKeepTheirNumberKinds) {
  ObjectRecord a = record_of({{"box", {1, 2}}, {"floats", {1.0, 2.0}}});
  ObjectRecord b = record_of({{"box", {1, 2}}, {"floats", {1, 2}}});
  EXPECT_EQ(a.find("box"), b.find("box")); // one copy for both
  EXPECT_NE(a.find("floats"), b.find("floats"));
  EXPECT_EQ(a.text(), R"({"box":[1,2],"floats":[1.0,2.0]})");
  EXPECT_EQ(b.text(), R"({"box":[1,2],"floats":[1,2]})");
}

TEST(ObjectRecord, ChangingAFieldInPlaceLeavesOtherRecordsAlone) {
  const Json path{{"following", false}, {"way", Json::array()}};
  ObjectRecord a = record_of({{"path", path}});
  ObjectRecord b = record_of({{"path", path}});
  Json& mine = a.mutable_field("path");
  mine["following"] = true;
  // The changed field stays where it is while fields come and go around it.
  for (int i = 0; i < 40; ++i) a.set("field" + std::to_string(i), i);
  a.erase("field3");
  EXPECT_EQ(&mine, a.find("path"));
  EXPECT_EQ(a.find("path")->value("following", false), true);
  EXPECT_EQ(b.find("path")->value("following", true), false);
  // Set again, it is shared again.
  b.set("path", *a.find("path"));
  a.set("path", *a.find("path"));
  EXPECT_EQ(a.find("path"), b.find("path"));
}

TEST(ObjectRecord, FieldsComeAndGo) {
  ObjectRecord r;
  EXPECT_FALSE(r.contains("x"));
  EXPECT_TRUE(r.mutable_field("x").is_null()); // made null when missing
  r.set("x", "text");
  r.set("b", 1);
  EXPECT_EQ(*r.find("x"), "text");
  EXPECT_TRUE(r.erase("x"));
  EXPECT_FALSE(r.erase("x"));
  EXPECT_EQ(r.text(), R"({"b":1})");
  r.clear();
  EXPECT_TRUE(r.empty());
}

// Searches compare key prefixes first: keys that share their first 8 bytes,
// are prefixes of one another or hold a NUL byte must still be told apart
// and kept in key order, as a plain map keeps them.
TEST(ObjectRecord, BehavesAsAPlainMapOfItsKeys) {
  const std::string keys[] = {"", "a", "ab", std::string("a\0", 2), std::string("a\0b", 3), "abcdefgh", "abcdefghi",
                              "abcdefgh_timer", "abcdefgh_timers", "abcdefgi", "_teleport_timer", "_teleport", "owner",
                              "order", "\xff", "\xff\xff\xff\xff\xff\xff\xff\xff\xff", "zzzzzzzz", "zzzzzzzy"};
  std::mt19937 rng(7);
  ObjectRecord record;
  std::map<std::string, Json> model;
  for (int step = 0; step < 4000; ++step) {
    const std::string& key = keys[rng() % std::size(keys)];
    switch (rng() % 4) {
    case 0:
    case 1:
      record.set(key, step);
      model[key] = step;
      break;
    case 2:
      EXPECT_EQ(record.erase(key), model.erase(key) == 1);
      break;
    default:
      if (Json* plain = record.find_plain(key)) {
        *plain = -step;
        model[key] = -step;
      } else {
        EXPECT_FALSE(model.count(key));
      }
    }
    for (const std::string& k : keys) {
      const Json* found = record.find(k);
      auto it = model.find(k);
      ASSERT_EQ(found != nullptr, it != model.end()) << "step " << step;
      if (found) {
        EXPECT_EQ(*found, it->second);
      }
    }
    ASSERT_EQ(record.size(), model.size());
    auto it = model.begin();
    for (const ObjectRecord::Field& f : record.fields()) EXPECT_EQ(f.key, (it++)->first);
  }
}

TEST(ObjectRecord, OnlyPlainFieldsAreOverwrittenInPlace) {
  ObjectRecord r = record_of({{"n", 1}, {"list", {1, 2}}});
  ASSERT_NE(r.find_plain("n"), nullptr);
  EXPECT_EQ(r.find_plain("list"), nullptr);
  EXPECT_EQ(r.find_plain("missing"), nullptr);
}

} // namespace
