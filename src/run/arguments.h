#pragma once
// The program takes no arguments. Someone who types one expects something
// else than an update: the program says what it does and touches nothing.

#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace maj {

// With no argument, nothing: the run goes on. "--help" (or "-h") prints what
// the program does on `sortie`, "--version" the update it applies, each with
// status 0; any other argument prints the same help on `erreurs`, with status
// CODE_ARGUMENTS. Either way nothing else is done.
std::optional<int> RepondreAuxArguments(const std::vector<std::string_view>& arguments, std::ostream& sortie,
                                        std::ostream& erreurs);

}  // namespace maj
