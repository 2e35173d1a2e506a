/*
 * Parses a picture size written as the width, the letter x and the height, checking each side with
 * sideOf.
 */
#include "display/view_geometry.h"

#include <charconv>

namespace {

constexpr int LargestSide = 20'000;

// from_chars must consume the whole text and give a value from 1 to LargestSide. For example, "0",
// "12a", "+5", " 5", "30000" and an empty side all give nothing.
std::optional<int> sideOf(std::string_view text) {
    int side = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), side);
    if (failure != std::errc() || end != text.data() + text.size() || side < 1 ||
        side > LargestSide)
        return std::nullopt;
    return side;
}

} // namespace

std::optional<BoxSize> boxSizeOf(std::string_view text) {
    // Only the first x splits the text, so "10x20x30" leaves "20x30" as the height, which then
    // fails to parse.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> width = sideOf(text.substr(0, x));
    const std::optional<int> height = sideOf(text.substr(x + 1));
    if (!width || !height)
        return std::nullopt;
    return BoxSize{*width, *height};
}
