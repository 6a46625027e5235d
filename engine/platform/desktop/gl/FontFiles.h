#pragma once
// Font files found through fontconfig, as the desktop finds them: the
// interface face wherever the system keeps it.
#include <string>

namespace engine::gl {

// The file of `family` (bold or regular) that fontconfig matches; empty when
// fontconfig has no font at all. `exact` tells whether the match is that
// family or fontconfig's nearest stand-in.
std::string FindFontFile(const std::string& family, bool bold, bool* exact = nullptr);

}  // namespace engine::gl
