// Packs PNG pictures into one Windows icon file, each as a PNG entry (as Windows has read them
// since Vista):
//     write_ico <icon file> <png file>...
// The sizes come from the pictures themselves; each must be square, from 1 to 256 pixels.

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::optional<Bytes> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t bigEndian32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
}

// The side of a square PNG picture, from its header chunk; nothing for anything else.
std::optional<std::uint32_t> squareSide(const Bytes& png) {
    static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 24) return std::nullopt;
    for (std::size_t i = 0; i < sizeof signature; ++i) {
        if (png[i] != signature[i]) return std::nullopt;
    }
    if (png[12] != 'I' || png[13] != 'H' || png[14] != 'D' || png[15] != 'R') return std::nullopt;
    const std::uint32_t width = bigEndian32(png, 16);
    const std::uint32_t height = bigEndian32(png, 20);
    if (width != height || width < 1 || width > 256) return std::nullopt;
    return width;
}

void putLittleEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: write_ico <icon file> <png file>...\n";
        return 2;
    }
    std::vector<Bytes> pictures;
    std::vector<std::uint32_t> sides;
    for (int i = 2; i < argc; ++i) {
        auto bytes = readFile(argv[i]);
        if (!bytes) {
            std::cerr << "write_ico: cannot read " << argv[i] << '\n';
            return 1;
        }
        const auto side = squareSide(*bytes);
        if (!side) {
            std::cerr << "write_ico: " << argv[i] << " is not a square PNG picture of 1 to 256 pixels\n";
            return 1;
        }
        sides.push_back(*side);
        pictures.push_back(std::move(*bytes));
    }

    // The header, one directory entry a picture, then the pictures.
    constexpr std::uint32_t headerSize = 6;
    constexpr std::uint32_t entrySize = 16;
    Bytes out;
    putLittleEndian(out, 0, 2);  // reserved
    putLittleEndian(out, 1, 2);  // an icon, not a cursor
    putLittleEndian(out, static_cast<std::uint32_t>(pictures.size()), 2);
    std::uint32_t offset = headerSize + entrySize * static_cast<std::uint32_t>(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::uint32_t side = sides[i] == 256 ? 0 : sides[i];  // 0 stands for 256
        out.push_back(static_cast<unsigned char>(side));  // width
        out.push_back(static_cast<unsigned char>(side));  // height
        out.push_back(0);                                 // no palette
        out.push_back(0);                                 // reserved
        putLittleEndian(out, 1, 2);                       // colour planes
        putLittleEndian(out, 32, 2);                      // bits a pixel
        putLittleEndian(out, static_cast<std::uint32_t>(pictures[i].size()), 4);
        putLittleEndian(out, offset, 4);
        offset += static_cast<std::uint32_t>(pictures[i].size());
    }
    for (const Bytes& picture : pictures) out.insert(out.end(), picture.begin(), picture.end());

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) {
        std::cerr << "write_ico: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
