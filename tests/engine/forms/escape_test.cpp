/*
 * Checks that form text gets a backslash before brackets, commas, semicolons and backslashes, and
 * that coloured text passes through the same escaping unchanged.
 */
#include <gtest/gtest.h>

#include "engine/forms/escape.h"

using namespace vk;

TEST(FormEscape, EscapesTheSeparatorsOfTheFormLanguage) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain text", "plain text"},
      {"a,b;c", "a\\,b\\;c"},
      {"[x]", "\\[x\\]"},
      {"back\\slash", "back\\\\slash"},
      {"label[0,0;hi]button_exit[0,0;1,1;quit;x]", "label\\[0\\,0\\;hi\\]button_exit\\[0\\,0\\;1\\,1\\;quit\\;x\\]"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_form_text(c.in), c.out) << c.in;
}

TEST(FormEscape, ColouredTextSurvivesEscaping) {
  std::string coloured = colorize_form_text("#FF0000", "Error");
  // The colour markup must hold none of the characters that escaping changes, so colouring may
  // come first.
  EXPECT_EQ(escape_form_text(coloured), coloured);
  EXPECT_NE(coloured.find("Error"), std::string::npos);
}
