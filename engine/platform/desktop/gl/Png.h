#pragma once
// PNG files to and from engine textures (RGBA8, row 0 at the top).
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine::gl {

// Writes the texture as an RGBA PNG. On failure no partial file is left and
// `error` (when given) says why.
bool WritePng(const Texture& texture, const std::string& path, std::string* error = nullptr);

// Reads any PNG as RGBA8; null (and `error`) when the file is missing or not a PNG.
std::shared_ptr<Texture> ReadPng(const std::string& path, std::string* error = nullptr);

}  // namespace engine::gl
