#pragma once
// Texts shown where a control character would act rather than show: a
// terminal, a stream read line by line, a log. A name read from the share
// could otherwise move the cursor, rewrite the screen or forge a line.

#include <string>
#include <string_view>

namespace maj {

// CR LF becomes "\n"; every other control character, a lone LF and a tab
// included, is shown in caret form ("^J", "^I", "^M", "^[", "^?", and "M-^A"
// for the 8-bit controls).
std::string TexteVisible(std::string_view texte);

// The same on one line: CR LF too is shown ("^M^J"), for a journal line.
std::string LigneVisible(std::string_view texte);

}  // namespace maj
