#pragma once
// The operator's texts as the text front ends (terminal, error stream) show
// them: the system's CR LF line breaks become this machine's, and control
// characters are made visible (commun/texte_visible.h) instead of being sent
// to the terminal.

#include <string>
#include <string_view>

#include "commun/texte_visible.h"
#include "ui/fenetres.h"

namespace maj::frontends {

// A message as a text front end shows it: its title and kind on one line,
// then its text, ending with a line break.
std::string MessagePourFlux(GenreMessage genre, std::string_view texte, std::string_view titre);

// A caption without its access-key marks ("&Ok" -> "Ok").
std::string SansMarqueAcces(std::string_view caption);

}  // namespace maj::frontends
