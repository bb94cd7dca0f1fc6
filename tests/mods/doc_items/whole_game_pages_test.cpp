// Item reference pages of the whole game through `helppage`, written out in
// full for items of different kinds, and every entry's page built.
#include <gtest/gtest.h>

#include <regex>

#include "engine/content/registry.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Each test runs on a TestServer of its own, because gtest builds the fixture anew for each test,
// so a privilege granted to ann in one test can't change the pages another test reads. SetUp joins
// ann first, as every page is asked for on behalf of a joined player. Pages come back as the
// "text" of a Json answer, whose "ok" tells success from refusal.
class WholeGamePages : public ::testing::Test {
protected:
  test::TestServer ts;
  void SetUp() override { ts.cmd("join ann"); }
  // The arguments are what follows the player name: a category and an entry such as "nodes
  // default:stone", or a category alone. A refusal is reported here without ending the test, and
  // the empty default text then makes the caller's comparison fail as well.
  std::string page(const std::string& args) {
    Json answer = ts.cmd("helppage ann " + args);
    EXPECT_EQ(answer["ok"], true) << args << ": " << answer.dump();
    return answer.value("text", "");
  }
};

// The blank line that closes the paragraph is part of the constant. It is a plain character
// pointer, so one side of each + next to it has to be a std::string; that is why callers wrap it
// when a literal stands before it.
constexpr const char* kRangeOfTheHand = "Range: Hand (4)\n\n";

} // namespace

// The pages are compared whole, so the order of the paragraphs, their blank lines and the absence
// of a paragraph are all under test. Sand, for example, must have no sentence about drops, while
// stone names Cobblestone.
TEST_F(WholeGamePages, BlocksOfEachKind) {
  struct Case {
    const char* entry;
    std::string text;
  };
  // A std::string rather than a literal, so that the concatenations below start from one. Air
  // stacks to 99 and therefore spells out its own line.
  const std::string stack = "Maximum stack size: 64\n";
  const Case cases[] = {
      {"default:stone", stack + kRangeOfTheHand +
                            "Collidable: Yes\nPointable: Yes\n\n"
                            "This block can be mined by mining tools which match any of the following mining "
                            "ratings and its toughness level.\nMining ratings:\n• cracky: 3\nToughness level: 0\n\n"
                            "This block will drop the following when mined: Cobblestone.\n\n"
                            "This block belongs to the stone group.\n\n"},
      {"default:water_source",
       stack + kRangeOfTheHand +
           "Collidable: No\nPointable: Only by special items\n\n"
           "This block is a liquid with these properties:\n• Renewable\n• Flowing range: 8\n• Viscosity: 1\n\n"
           "This block decreases your breath and causes a drowning damage of 1 hit point every 2 seconds.\n\n"
           "Building another block at this block will place it inside and replace it.\n"
           "This block is destroyed when a falling block ends up inside it.\n\n"
           "This block allows light to propagate with a small loss of brightness.\n\n"
           "This block won't drop anything when mined.\n\n"},
      {"default:torch",
       stack + kRangeOfTheHand +
           "Collidable: No\nPointable: Yes\n\n"
           "This block is completely silent when mined or built.\n\n"
           "This block will drop as an item when a falling block ends up inside it.\n"
           "This block will drop as an item when it is not attached to a surrounding block.\n"
           "Liquids can flow into this block and destroy it.\n\n"
           "This block is a light source with a light level of 12.\n"
           "This block allows light to propagate with a small loss of brightness, and sunlight can even go through "
           "losslessly.\n\n"
           "This block can be mined by any mining tool immediately.\n\n"
           "This block can serve as a smelting fuel with a burning time of 4 seconds.\n\n"},
      {"default:sand", stack + kRangeOfTheHand +
                           "Collidable: Yes\nPointable: Yes\n\n"
                           "This block is affected by gravity and can fall.\n\n"
                           "This block can be mined by mining tools which match any of the following mining "
                           "ratings and its toughness level.\nMining ratings:\n• crumbly: 3\nToughness level: 0\n\n"
                           "This block belongs to the sand group.\n\n"},
      {"air", "Description: A transparent block, basically empty space. It is usually left behind after digging "
              "something.\n\n"
              "Maximum stack size: 99\n" +
                  std::string(kRangeOfTheHand) +
                  "Collidable: No\nPointable: No\n\n"
                  "Building another block at this block will place it inside and replace it.\n"
                  "This block is destroyed when a falling block ends up inside it.\n"
                  "Liquids can flow into this block and destroy it.\n\n"
                  "This block allows light to propagate with a small loss of brightness, and sunlight can even go "
                  "through losslessly.\n\n"},
  };
  // The text after << is printed only on failure and names the entry, since all cases share this
  // one line.
  for (const Case& c : cases) EXPECT_EQ(page(std::string("nodes ") + c.entry), c.text) << c.entry;
}

// These items are no blocks, so their pages must go without the collidable and pointable lines
// that the blocks above have.
TEST_F(WholeGamePages, AFoodAToolAndTheHand) {
  EXPECT_EQ(page("craftitems default:blueberries"),
            "Maximum stack size: 64\n" + std::string(kRangeOfTheHand) +
                "Punches with this item don't work as usual; melee combat and mining are either not possible or "
                "work differently.\n\n");
  // The uses fall by a factor of three per toughness level: 180, 60, 20. Cracky, with a maximum
  // level of 2, shows a span whose lower end is half the upper one (0.4 s to 0.8 s), while the
  // groups with a maximum level of 1 show a single time. Their times equal those of the hand
  // below, and only cracky appears under durability.
  EXPECT_EQ(page("tools default:pick_steel"),
            "Maximum stack size: 1\n" + std::string(kRangeOfTheHand) +
                "This tool is capable of mining.\nMaximum toughness levels:\n• cracky: 2\n• crumbly: 1\n"
                "• oddly_breakable_by_hand: 1\n• snappy: 1\n"
                "Mining times:\n• cracky, rating 3: 0.4 s - 0.8 s\n• cracky, rating 2: 0.8 s - 1.6 s\n"
                "• cracky, rating 1: 2.0 s - 4.0 s\n• crumbly, rating 3: 0.7 s\n• crumbly, rating 2: 3.0 s\n"
                "• oddly_breakable_by_hand, rating 3: 0.7 s\n• oddly_breakable_by_hand, rating 2: 2.0 s\n"
                "• oddly_breakable_by_hand, rating 1: 3.5 s\n• snappy, rating 3: 0.4 s\n"
                "Mining durability:\n• cracky, level 0: 180 uses\n• cracky, level 1: 60 uses\n"
                "• cracky, level 2: 20 uses\n\n"
                "This is a melee weapon which deals damage by punching.\nMaximum damage per hit:\n• fleshy: 4 HP\n"
                "Full punch interval: 1.2 s\n\n");
  // A category without an entry asks for the entry with the empty name, which under tools is the
  // hand. Its range is given as a bare 4 instead of "Hand (4)", and it has neither a stack size
  // nor a durability paragraph.
  EXPECT_EQ(page("tools"),
            "Description: Whenever you are not wielding any item, you use the hand which acts as a tool with its own "
            "capabilities. When you are wielding an item which is not a mining tool or a weapon it will behave as "
            "if it would be the hand.\n\n"
            "Range: 4\n\n"
            "This tool is capable of mining.\nMaximum toughness levels:\n• crumbly: 1\n"
            "• oddly_breakable_by_hand: 1\n• snappy: 1\n"
            "Mining times:\n• crumbly, rating 3: 0.7 s\n• crumbly, rating 2: 3.0 s\n"
            "• oddly_breakable_by_hand, rating 3: 0.7 s\n• oddly_breakable_by_hand, rating 2: 2.0 s\n"
            "• oddly_breakable_by_hand, rating 1: 3.5 s\n• snappy, rating 3: 0.4 s\n\n"
            "This is a melee weapon which deals damage by punching.\nMaximum damage per hit:\n• fleshy: 1 HP\n"
            "Full punch interval: 0.9 s\n\n");
  // The item string line for a player with give: last, no line break after it.
  ts.cmd("privs ann +give");
  // The privilege is granted only after the exact comparisons, because with it the pages above
  // would end in this extra line and no longer match.
  EXPECT_TRUE(page("tools default:pick_steel").ends_with("\n\nItemstring: \"default:pick_steel\""));
}

TEST_F(WholeGamePages, BadArguments) {
  // In order: no player, no category, a player who never joined, an entry that doesn't exist, a
  // category that doesn't exist, and a real entry asked for under the wrong category.
  for (const char* line : {"helppage", "helppage ann", "helppage nobody nodes default:stone",
                           "helppage ann nodes default:nonexistent", "helppage ann weird default:stone",
                           "helppage ann craftitems default:stone"}) {
    // This calls the server directly, since page() would count a refusal as a failure.
    Json answer = ts.cmd(line);
    EXPECT_EQ(answer["ok"], false) << line;
    // A missing "error" field becomes the empty string through the default, so it fails here just
    // like an empty message.
    EXPECT_FALSE(answer.value("error", "").empty()) << line;
  }
}

TEST_F(WholeGamePages, EveryEntryBuildsItsPageAndNamesOnlyUnregisteredItemsAsUnknown) {
  const Doc& doc = *find_doc(ts.api());
  // The group captures everything up to the first closing bracket, that is the item name inside
  // "Unknown item (name)".
  const std::regex unknown("Unknown item \\(([^)]*)\\)");
  // Every page is built twice, without and with the privilege, so that both forms of the text are
  // covered for each entry.
  for (bool give : {false, true}) {
    ts.cmd(give ? "privs ann +give" : "privs ann -give");
    for (const char* category : {"nodes", "tools", "craftitems"}) {
      for (const std::string& entry : doc.get_sorted_entry_names(category)) {
        // The hand's empty entry name must not leave a trailing space, so the separator is added
        // only together with a name.
        Json answer = ts.cmd("helppage ann " + std::string(category) + (entry.empty() ? "" : " " + entry));
        // A refused page has no text to look at below, hence the assertion that ends the test and
        // prints the answer.
        ASSERT_EQ(answer["ok"], true) << category << " " << entry << ": " << answer.dump();
        std::string text = answer["text"];
        // Comparing with give checks both directions: the line must be there with the privilege
        // and must be absent without it.
        EXPECT_EQ(text.find("Itemstring: ") != std::string::npos, give) << entry;
        // The iterator refers to both the text and the regex, so both are named variables that
        // outlive the loop. A name that really is unregistered may be called unknown; only a
        // registered one fails.
        for (std::sregex_iterator m(text.begin(), text.end(), unknown), end; m != end; ++m)
          EXPECT_FALSE(ts.api().items().registered((*m)[1].str())) << entry << " names " << (*m)[1].str();
      }
    }
  }
}
