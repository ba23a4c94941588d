#pragma once

#include <string>

namespace crossnumber {

// The header band's credit line as one stroke string: its glyph pieces appended in order,
// then "ta0".
std::string creditLineStrokes();

}  // namespace crossnumber
