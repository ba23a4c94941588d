#include "screens/HeaderBand.h"

namespace crossnumber {

void drawHeaderBand(ScreenServices& /*screen*/) {
    // The band's logo and credit line come later; the boards already leave its rows alone.
}

}  // namespace crossnumber
