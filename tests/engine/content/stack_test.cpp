/*
 * Covers item stacks as text and as values: parsing and printing item strings, then taking,
 * wearing, merging and describing stacks. The merge and description tests also need a registry,
 * which supplies the stack limit and the item's description. An empty stack is an ordinary value
 * here: it comes out of blank text, of taking everything and of a tool that breaks.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/content/stack_ops.h"

using namespace vk;

TEST(ItemString, MalformedTextIsRefusedWithAClearError) {
  // Among the refused forms are counts below 1 or too large for an int, a wear of 70000 where the
  // limit is 65535, and text left over after the metadata.
  const char* bad[] = {"default:dirt -3", "default:dirt 99999999999", "a b c d", "default:dirt 0",
                       "default:dirt 3 70000", "default:dirt x", "default:dirt 1 2 {\"a\":1}",
                       "default:dirt 1 0 {not json", "default:dirt 1 0 {\"a\":\"b\"} trailing",
                       "default:book \"data\"", "default:book 1 0 \"unterminated"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(parse_item_string(text, &error)) << text;
    EXPECT_NE(error.find("bad item string"), std::string::npos) << text;
    // The message must quote the whole input so that the faulty string can be found.
    EXPECT_NE(error.find(text), std::string::npos) << error;
  }
}

TEST(ItemString, ParseAndPrintRoundTrip) {
  // These texts are already in printed form, with the count left out for a single item, as they
  // must equal to_string exactly. The brace inside a quoted value checks that metadata does not
  // end at the first closing brace.
  const char* texts[] = {"default:dirt", "default:dirt 4", "default:pick_steel 1 3000", "mesecons:redstone 99",
                         "default:book 1 0 {\"description\":\"My book\",\"text\":\"a } b\"}",
                       "default:key 1 0 \"old secret \\\"x\\\"\"",
                       "default:book 1 0 {\"owner\":\"ann\"} \"old text\""};
  for (const char* text : texts) {
    auto s = parse_item_string(text);
    ASSERT_TRUE(s) << text;
    EXPECT_EQ(s->to_string(), text);
    EXPECT_EQ(parse_item_string(s->to_string()), s);
  }
  // Blank text is not an error: it parses to an empty stack.
  EXPECT_TRUE(parse_item_string("   ")->empty());
}

TEST(ItemString, NameReadAloneIsTheParsedName) {
  const char* texts[] = {"default:dirt",
                         "  default:dirt 4  ",
                         "default:pick_steel\t1 3000",
                         ":mod:a_rather_long_name 9",
                         "default:book 1 0 {\"description\":\"My book\"}",
                         "default:book 1 0{\"owner\":\"ann\"}",
                         "default:key 1 0 \"old secret\"",
                         "default:key 1 0\"old\"",
                         "\ndefault:stone\n"};
  for (const char* text : texts) {
    auto s = parse_item_string(text);
    ASSERT_TRUE(s) << text;
    // The name-only reader must agree with the full parser on surrounding whitespace, tabs, a
    // leading colon and metadata that follows the wear without a space.
    EXPECT_EQ(item_string_name(text), s->name()) << text;
  }
}

TEST(ItemStack, TakePeekAndNameOfEmptyStack) {
  ItemStack s("m:dirt", 5);
  EXPECT_EQ(s.peek(2), ItemStack("m:dirt", 2));
  EXPECT_EQ(s.count(), 5);
  // Asking for 7 of 5 yields the 5 there are and empties the stack.
  EXPECT_EQ(s.take(7), ItemStack("m:dirt", 5));
  EXPECT_TRUE(s.empty());
  // Naming an empty stack has no effect, so it cannot become an item with a count of zero.
  s.set_name("m:stone");
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.name(), "");
}

TEST(ItemStack, WearTruncatesAndBreaksPastTheLimit) {
  struct Case {
    int start;
    double amount;
    // Fractions are dropped before the limit is tested: 65000 + 535.9 gives 65535 and the tool
    // survives, while 65000 + 536 gives 65536 and breaks it. Negative amounts repair, but not
    // below 0.
    int wear; // -1: broken
  } cases[] = {{0, 655.35, 655}, {65000, 535, 65535}, {65000, 535.9, 65535}, {65000, 536, -1},
               {100, -500, 0},   {0, 65535, 65535},   {1, 65535, -1}};
  for (const auto& c : cases) {
    ItemStack tool("m:pick", 1, c.start);
    bool broke = tool.add_wear(c.amount);
    EXPECT_EQ(broke, c.wear < 0) << c.start << " + " << c.amount;
    if (c.wear < 0) {
      EXPECT_TRUE(tool.empty());
    }
    else EXPECT_EQ(tool.wear(), c.wear);
  }
}

TEST(ItemStack, AddMergesUpToTheStackMaximum) {
  ItemRegistry items;
  ItemDef dirt;
  dirt.name = "m:dirt";
  dirt.stack_max = 10;
  items.register_node(dirt);

  ItemStack into("m:dirt", 7);
  // 7 + 5 is 12 against a maximum of 10, so 10 stay and the 2 left over are returned.
  EXPECT_EQ(add_to_stack(into, ItemStack("m:dirt", 5), items), ItemStack("m:dirt", 2));
  EXPECT_EQ(into.count(), 10);
  ItemStack other("m:stone", 1);
  EXPECT_EQ(add_to_stack(other, ItemStack("m:dirt", 1), items), ItemStack("m:dirt", 1));

  ItemStack empty;
  EXPECT_EQ(add_to_stack(empty, ItemStack("m:dirt", 25), items), ItemStack("m:dirt", 15));
  EXPECT_EQ(empty.count(), 10);

  ItemStack marked("m:dirt", 1);
  marked.set_meta("owner", "ann");
  // There is space for one more, but differing metadata keeps the stacks apart.
  EXPECT_FALSE(stack_has_room(ItemStack("m:dirt", 1), marked, items));
  // Unknown items stack to the default maximum.
  ItemStack unknown("mesecons:redstone", 90);
  // 90 + 20 is 110, which leaves 11 above the default of 99.
  EXPECT_EQ(add_to_stack(unknown, ItemStack("mesecons:redstone", 20), items).count(), 11);
}

TEST(ItemStack, DescriptionMetadataIsTheShownName) {
  ItemRegistry items;
  ItemDef book;
  book.name = "m:book";
  book.description = "Book";
  items.register_craftitem(book);
  ItemStack s("m:book");
  EXPECT_EQ(shown_description(s, items), "Book");
  s.set_meta("description", "Diary");
  EXPECT_EQ(shown_description(s, items), "Diary");
  // With neither metadata nor a definition, the item name is shown.
  EXPECT_EQ(shown_description(ItemStack("m:unknown"), items), "m:unknown");
}
