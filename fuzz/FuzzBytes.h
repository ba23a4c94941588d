#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace crossnumber::fuzz {

// Reads a fuzz input front to back. Past its end every byte reads as 0, so that any input,
// however short, is a complete program of calls.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    [[nodiscard]] bool empty() const { return position_ >= size_; }

    std::uint8_t byte() { return empty() ? std::uint8_t{0} : data_[position_++]; }
    // Little-endian; the parts are read in separate statements, as operands of one
    // expression are not read in a fixed order.
    std::uint16_t word() {
        const unsigned low = byte();
        return static_cast<std::uint16_t>(low | static_cast<unsigned>(byte()) << 8);
    }
    std::uint32_t quad() {
        const std::uint32_t low = word();
        return low | static_cast<std::uint32_t>(word()) << 16;
    }
    std::uint64_t octet() {
        const std::uint64_t low = quad();
        return low | static_cast<std::uint64_t>(quad()) << 32;
    }
    bool flag() { return (byte() & 1) != 0; }

    // The next `length` bytes (fewer at the end) as a reader of their own.
    FuzzBytes take(std::size_t length) {
        const std::size_t start = position_ < size_ ? position_ : size_;
        const std::size_t taken = length < size_ - start ? length : size_ - start;
        position_ = start + taken;
        return FuzzBytes(data_ + start, taken);
    }
    // A text of up to `maxLength` bytes, its length given by the byte before it.
    std::string_view text(std::size_t maxLength) {
        const FuzzBytes part = take(byte() % (maxLength + 1));
        return part.all();
    }
    // What is left, as text.
    std::string_view rest() { return take(size_).all(); }

    // Any int, weighted towards the values that matter to the screen: small numbers, screen
    // coordinates, arbitrary 32-bit values, and the edges of the ranges.
    int integer() {
        static constexpr std::array<int, 40> edges{
            std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max(),
            -1, 0, 1, 7, 8, 15, 16, 24, 25, 26, 29, 30, 31, 32, 79, 80, 81, 255, 256, 319, 320, 479, 480, 639, 640,
            32767, 32768, -32768, -32769, 65535, 65536, 1 << 20, -(1 << 20), 1 << 30, -(1 << 30), 1000000, -1000000};
        const std::uint8_t tag = byte();
        switch (tag >> 6) {
            case 0: return (tag & 63) - 8;
            case 1: return word() % 1100 - 200;
            case 2: return static_cast<std::int32_t>(quad());
            default: return edges[(tag & 63) % edges.size()];
        }
    }

    // A busy count: any integer, or a count near the ends of its range.
    std::int64_t count() {
        if (byte() % 8 != 0) return integer();
        return byte() % 2 == 0 ? std::numeric_limits<std::int64_t>::max() - byte() : std::numeric_limits<std::int64_t>::min() + byte();
    }

    // Any double: small whole numbers, quarter steps (halves included, for the rounding), any
    // bit pattern (NaN, infinities and subnormals among them), and chosen edge values.
    double real() {
        static constexpr double infinity = std::numeric_limits<double>::infinity();
        static constexpr std::array<double, 28> edges{
            std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(), infinity, -infinity,
            std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
            std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), -0.0, 0.5, 1.5, 2.5, -0.5,
            -1.5, 1e10, -1e10, 1048576.0, 1048576.5, 2147483648.0, -2147483649.0, 1e300, -1e300, 639.0, 479.0, 639.5,
            479.5, 9.2233720368547758e18, -9.2233720368547758e18};
        const std::uint8_t tag = byte();
        switch (tag >> 6) {
            case 0: return static_cast<std::int8_t>(byte());
            case 1: return static_cast<std::int16_t>(word()) / 4.0;
            case 2: return std::bit_cast<double>(octet());
            default: return edges[(tag & 63) % edges.size()];
        }
    }

    // A colour for an operation that may be given none: mostly a palette index, sometimes
    // any integer.
    std::optional<int> optionalColour() {
        const std::uint8_t tag = byte();
        switch (tag % 4) {
            case 0: return std::nullopt;
            case 3: return integer();
            default: return tag / 4 % 16;
        }
    }

private:
    [[nodiscard]] std::string_view all() const {
        return {reinterpret_cast<const char*>(data_), size_};
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace crossnumber::fuzz
