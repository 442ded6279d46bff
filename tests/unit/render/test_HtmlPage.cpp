/*
 * Checks that HtmlPage::Begin and End frame a complete HTML document around whatever is written
 * between them.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "HtmlPage.h"

namespace {

// The title is escaped, the style is inlined, and the Content-Security-Policy allows nothing but
// inline styles, so the page fetches no outside resource.
TEST(HtmlPage, FramesAPageThatLoadsNothingFromElsewhere) {
  std::ostringstream out;
  HtmlPage::Begin(out, "a <b> & 'c'", "p{margin:0}");
  out << "<p>x</p>\n";
  HtmlPage::End(out);
  EXPECT_EQ(out.str(),
            "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
            "style-src 'unsafe-inline'\">\n"
            "<title>a &lt;b&gt; &amp; &#39;c&#39;</title>\n<style>p{margin:0}</style>\n"
            "</head>\n<body>\n<p>x</p>\n</body>\n</html>\n");
}

}  // namespace
