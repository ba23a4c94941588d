#include "screens/CreditLine.h"

namespace crossnumber {

std::string creditLineStrokes() {
    // Placeholder until the credit's glyphs are drawn.
    return "c4 ta0";
}

}  // namespace crossnumber
