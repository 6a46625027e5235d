#pragma once
// Colour helpers shared by the art files.
#include <cstdint>

#include "engine/core/Color.h"

namespace content {

constexpr engine::Color Hex(std::uint32_t rgb) {
    return engine::Color::FromHex(rgb);
}

// The dark outline colour of figures and icons alike.
inline constexpr engine::Color kInk = engine::Color::FromHex(0x2B2238);

}  // namespace content
