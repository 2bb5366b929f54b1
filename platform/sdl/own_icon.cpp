// The icon picture: each cell of the figure becomes a 16x14 block of pixels,
// full, left half or right half, like the board's full and half blocks.

#include "platform/sdl/own_icon.h"

#include <array>
#include <string_view>

namespace {

// A standing Quorble as the board draws it: '#' full block (219), '[' left half
// (221), ']' right half (222). Antennae, head with eyes, body with arms, legs.
// clang-format off
constexpr std::array<std::string_view, 14> kFigure = {
    "  []  ",
    "  []  ",
    " ]##[ ",
    " #][# ",
    " #[]# ",
    "  ##  ",
    " #### ",
    "][##][",
    "# ## #",
    "][##][",
    " #[]# ",
    "  []  ",
    "  []  ",
    " #[]# ",
};
// clang-format on

constexpr int kCellW = 16;
constexpr int kCellH = 14;
constexpr uint32_t kGreen = 0xFF00AA00;
constexpr uint32_t kBlack = 0xFF000000;

}  // namespace

std::vector<uint32_t> own_icon_pixels() {
    std::vector<uint32_t> pixels(static_cast<size_t>(kOwnIconW) * kOwnIconH, kBlack);
    const int left = (kOwnIconW - 6 * kCellW) / 2;
    const int top = (kOwnIconH - static_cast<int>(kFigure.size()) * kCellH) / 2;
    for (int row = 0; row < static_cast<int>(kFigure.size()); ++row) {
        for (int col = 0; col < 6; ++col) {
            const char cell = kFigure[row][col];
            if (cell == ' ') continue;
            const int from = cell == ']' ? kCellW / 2 : 0;
            const int to = cell == '[' ? kCellW / 2 : kCellW;
            for (int y = 0; y < kCellH; ++y) {
                for (int x = from; x < to; ++x) {
                    const int px = left + col * kCellW + x;
                    const int py = top + row * kCellH + y;
                    pixels[static_cast<size_t>(py) * kOwnIconW + px] = kGreen;
                }
            }
        }
    }
    return pixels;
}
