/*
 * Writes the opening and closing of a standalone HTML page. Begin escapes the title but inserts
 * the style text as given. Its content security policy allows only inline styles and blocks every
 * other resource, and End closes what Begin opened.
 */
#include "HtmlPage.h"

#include "HtmlText.h"

namespace corvantis {

void HtmlPage::Begin(std::ostream& out, const std::string& title, const std::string& style) {
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "style-src 'unsafe-inline'\">\n"
      << "<title>" << HtmlText::Escape(title) << "</title>\n<style>" << style
      << "</style>\n</head>\n<body>\n";
}

void HtmlPage::End(std::ostream& out) { out << "</body>\n</html>\n"; }

}  // namespace corvantis
