// What a conversion error found, in words.
#include "convert/problem.h"

#include <cstring>

#include "convert/engine.h"
#include "convert/scanner.h"
#include "i18n/i18n.h"

std::string conversionproblem(int code) {
  switch (code) {
    case STRING_OPEN_AT_END:
      return _("the string has no closing quote before the end of the text");
    case STRING_OPEN_AT_CR:
      return _("the string has no closing quote before the end of its line");
    case STRING_TOO_LONG:
      return _("the string holds ") + std::to_string(STRING_LIMIT) + _(" bytes or more");
    case DUPLICATE_LINE_NUMBER: {
      // Only the leading digits are taken, so bytes reading "100 PRINT" give "100"; a byte that is
      // no digit must follow them to stop the scan.
      const std::string number(
          reinterpret_cast<const char*>(duplicatenumber),
          std::strspn(reinterpret_cast<const char*>(duplicatenumber), "0123456789"));
      // The first number is the one written in the program, the second counts lines of the text.
      return _("line number ") + number + _(" was first used in line ") +
             std::to_string(textposition(firstnumber).line);
    }
  }
  // errorplace() appends this to the place, so such a message ends after the column.
  return "";
}
