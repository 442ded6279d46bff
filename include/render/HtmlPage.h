// The frame of a self-contained HTML page, shared by every page the suite
// writes: a Content-Security-Policy forbids every outside source, so styles
// are inline and pictures are inline SVG, and the page opens from a disk or
// an archive just as it was written.
#ifndef VELUMTRIX_HTMLPAGE_H
#define VELUMTRIX_HTMLPAGE_H

#include <ostream>
#include <string>

namespace corvantis {

class HtmlPage {
 public:
  // The doctype and the head, titled `title` (escaped here) with the rules
  // of `style` inline, then the opening of the body.
  static void Begin(std::ostream& out, const std::string& title, const std::string& style);
  // Closes the body and the page.
  static void End(std::ostream& out);
};

}  // namespace corvantis

// The plain names that code outside the namespace uses.
using corvantis::HtmlPage;

#endif
