/*
 * Checks that HtmlText::Escape replaces <, >, &, the double quote and the single quote with
 * entities and passes every other byte through.
 */
#include <gtest/gtest.h>

#include <string>

#include "HtmlText.h"

TEST(HtmlText, EscapesTheFiveCharactersThatEndTextOrAnAttribute) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"", ""},
      {"plain ACGT 0.5", "plain ACGT 0.5"},
      {"a<b>c", "a&lt;b&gt;c"},
      {"R&D", "R&amp;D"},
      {"\"id\" 'x'", "&quot;id&quot; &#39;x&#39;"},
      {"&amp;", "&amp;amp;"},  // already escaped text is escaped again, not trusted
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // UTF-8 passes through
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlText::Escape(c.text), c.escaped) << c.text;
}
