/*
 * Converts between engine textures and PNG files through libpng. Writing uses the classic libpng
 * interface, whose errors jump back to a setjmp point, and replaces the target only once the data
 * is flushed. Reading uses the simplified png_image interface, which reports errors by return
 * value. Both explain a failure through the optional error string.
 */
#include "engine/platform/desktop/gl/Png.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace engine::gl {
namespace {
void Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Closes the file on early returns; code that closes it by hand must set f to null, or it would be
// closed twice.
struct File {
    std::FILE* f = nullptr;
    ~File() {
        if (f) std::fclose(f);
    }
};
}  // namespace

bool WritePng(const Texture& texture, const std::string& path, std::string* error) {
    // Written beside the target and renamed, so a failure never leaves half a file.
    const std::string temp = path + ".part";
    File file;
    file.f = std::fopen(temp.c_str(), "wb");
    if (!file.f) {
        Fail(error, "cannot open " + path + " for writing");
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::remove(temp.c_str());
        Fail(error, "out of memory");
        return false;
    }
    const int w = texture.width(), h = texture.height();
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    const auto& pixels = texture.pixels();
    // Pixels are tightly packed at four bytes each, so at width 100 row 2 starts at byte 800.
    // libpng only reads the rows, though its interface wants them non-const.
    for (int y = 0; y < h; ++y)
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * w * 4);
    // A libpng error in the calls below lands here. The row vector is built beforehand, so the
    // jump skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file.f);
        file.f = nullptr;
        std::remove(temp.c_str());
        Fail(error, "could not encode " + path);
        return false;
    }
    png_init_io(png, file.f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing pushes out buffered bytes, so a full disk can show up before the rename replaces
    // the old file.
    const bool flushed = std::fflush(file.f) == 0 && !std::ferror(file.f);
    std::fclose(file.f);
    file.f = nullptr;
    std::error_code ec;
    if (flushed) std::filesystem::rename(temp, path, ec);
    if (!flushed || ec) {
        std::remove(temp.c_str());
        Fail(error, "could not write " + path + (ec ? ": " + ec.message() : std::string()));
        return false;
    }
    return true;
}

std::shared_ptr<Texture> ReadPng(const std::string& path, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        Fail(error, path + ": " + image.message);
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    auto texture = std::make_shared<Texture>(static_cast<int>(image.width),
                                             static_cast<int>(image.height), path);
    // The read below fills width * height * 4 bytes, so the buffer must have exactly the image's
    // size. A texture that came out with other dimensions is rejected first.
    if (texture->width() != static_cast<int>(image.width) ||
        texture->height() != static_cast<int>(image.height)) {
        png_image_free(&image);
        Fail(error, path + ": empty image");
        return nullptr;
    }
    // A row stride of 0 means tightly packed rows from the top. On success libpng frees the
    // image's internals itself.
    if (!png_image_finish_read(&image, nullptr, texture->MutablePixels().data(), 0, nullptr)) {
        Fail(error, path + ": " + image.message);
        png_image_free(&image);
        return nullptr;
    }
    return texture;
}

}  // namespace engine::gl
