// The wasm32 test build has no libpng: failed screens are reported in text only there.

#include "PngFile.h"

namespace crossnumber::png {

bool writeOpaque(const std::string&, int, int, const std::vector<std::uint32_t>&) { return false; }

bool writeWithAlpha(const std::string&, const Picture&) { return false; }

std::optional<Picture> read(const std::string&, std::string* error) {
    if (error != nullptr) *error = "no PNG support in this build";
    return std::nullopt;
}

}  // namespace crossnumber::png
