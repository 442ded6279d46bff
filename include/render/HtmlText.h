// Text made safe for HTML element content and attribute values, shared by
// every page and inline SVG the suite writes.
#ifndef VELUMTRIX_HTMLTEXT_H
#define VELUMTRIX_HTMLTEXT_H

#include <string>

namespace corvantis {

class HtmlText {
 public:
  static std::string Escape(const std::string& text);
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::HtmlText;

#endif
