#pragma once
// The lines of a text file as the share's files define them, written apart
// from the program's reader so that the fuzzers compare the two: a line ends
// at CR LF or at a lone CR, a lone LF stays in its line, the last line may
// have no end.

#include <string>
#include <string_view>
#include <vector>

namespace maj::fuzz {

std::vector<std::string> LignesAttendues(std::string_view octets);

}  // namespace maj::fuzz
