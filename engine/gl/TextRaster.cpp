#include "engine/gl/TextRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/gl/FontFiles.h"

#if __has_include(<SDL_ttf.h>)
#include <SDL_ttf.h>
#define BEAMRUN_HAS_TTF 1
#endif

namespace engine::gl {
namespace {
// The interface face, looked up through fontconfig (the package depends on it).
constexpr const char* kFamily = "DejaVu Sans";

std::uint32_t Pack(Color c) {
    auto b = [](float v) { return std::uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}
}  // namespace

#ifdef BEAMRUN_HAS_TTF
struct TextRaster::Impl {
    bool tried = false;
    bool ok = false;
    // One face a weight, resized for each text: a face a size would keep a
    // font file's tables and a shaper's caches for every size on screen.
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    std::map<bool, Face> faces;
    std::string regularFile, boldFile;

    ~Impl() {
        for (auto& [bold, face] : faces)
            if (face.font) TTF_CloseFont(face.font);
        if (ok) TTF_Quit();
    }

    bool Init() {
        if (tried) return ok;
        tried = true;
        if (TTF_Init() != 0) {
            Log::Error(std::string("TextRaster: the font library did not start: ") +
                       TTF_GetError());
            return false;
        }
        ok = true;
        bool exact = false;
        regularFile = FindFontFile(kFamily, false, &exact);
        boldFile = FindFontFile(kFamily, true);
        if (!exact && !regularFile.empty())
            Log::Warning(std::string("TextRaster: no ") + kFamily + " font; using " + regularFile);
        if (!Font(32, false)) {
            Log::Error(std::string("TextRaster: no interface font (") + kFamily +
                       (regularFile.empty() ? ", fontconfig found none" : " at " + regularFile) +
                       ")");
            ok = false;
            TTF_Quit();
        }
        return ok;
    }

    TTF_Font* Font(int size, bool bold) {
        auto [it, added] = faces.try_emplace(bold);
        Face& face = it->second;
        if (added) {
            const std::string& file = bold ? boldFile : regularFile;
            face.font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
            if (!face.font && bold && !regularFile.empty())
                face.font = TTF_OpenFont(regularFile.c_str(), size);
            face.size = size;
        }
        if (face.font && face.size != size) {
            if (TTF_SetFontSize(face.font, size) != 0) return nullptr;
            face.size = size;
        }
        return face.font;
    }

    // RGBA copy of a rendered surface.
    static SDL_Surface* ToRgba(SDL_Surface* s) {
        if (!s) return nullptr;
        SDL_Surface* out = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        return out;
    }

    SDL_Surface* Draw(TTF_Font* font, const std::string& text, SDL_Color c, bool multiLine) {
        SDL_Surface* s = multiLine ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), c, 0)
                                   : TTF_RenderUTF8_Blended(font, text.c_str(), c);
        return ToRgba(s);
    }

    // The text as an RGBA surface (the caller frees it) and the font's line
    // height; null when it could not be drawn.
    SDL_Surface* Raster(const std::string& text, int size, const TextStyle& style,
                        float* lineHeight) {
        TTF_Font* font = Font(size, style.bold);
        if (!font) return nullptr;
        const bool outlined = style.hasOutline();
        const bool multiLine = text.find('\n') != std::string::npos;
        TTF_SetFontWrappedAlign(font, style.lineAlign == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : style.lineAlign == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_CENTER);
        auto toSdl = [](Color c) {
            auto b = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            return SDL_Color{b(c.r), b(c.g), b(c.b), 255};
        };
        SDL_Surface* inner = Draw(
            font, text, outlined ? toSdl(style.color) : SDL_Color{255, 255, 255, 255}, multiLine);
        if (!inner) {
            Log::Warning(std::string("TextRaster: could not draw text: ") + TTF_GetError());
            return nullptr;
        }
        if (lineHeight) *lineHeight = float(TTF_FontLineSkip(font));
        if (!outlined) return inner;
        // The outline is the same text drawn wider underneath, so glyphs keep their shape.
        const int pad = std::max(1, size / 16);
        TTF_SetFontOutline(font, pad);
        SDL_Surface* outer = Draw(font, text, toSdl(style.outline), multiLine);
        TTF_SetFontOutline(font, 0);
        if (!outer) return inner;
        const float outlineAlpha = std::clamp(style.outline.a, 0.0f, 1.0f);
        auto* px = static_cast<Uint8*>(outer->pixels);
        for (int y = 0; y < outer->h; ++y)
            for (int x = 0; x < outer->w; ++x)
                px[y * outer->pitch + x * 4 + 3] =
                    Uint8(std::lround(px[y * outer->pitch + x * 4 + 3] * outlineAlpha));
        SDL_Rect at{pad, pad, inner->w, inner->h};
        SDL_SetSurfaceBlendMode(inner, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(inner, nullptr, outer, &at);
        SDL_FreeSurface(inner);
        return outer;
    }
};

namespace {
// Copies what fits of the surface into the texture's pixels.
void CopyInto(const SDL_Surface& from, Texture& to) {
    auto& pixels = to.MutablePixels();
    const int w = std::min(from.w, to.width());
    for (int y = 0; y < from.h && y < to.height(); ++y)
        std::memcpy(pixels.data() + std::size_t(y) * to.width() * 4,
                    static_cast<const Uint8*>(from.pixels) + std::size_t(y) * from.pitch,
                    std::size_t(w) * 4);
}
}  // namespace
#else
struct TextRaster::Impl {
    bool Init() {
        static bool logged = false;
        if (!logged) Log::Error("TextRaster: built without the font library; text is not drawn");
        logged = true;
        return false;
    }
};
#endif

TextRaster::TextRaster() : impl_(std::make_shared<Impl>()) {}
TextRaster::~TextRaster() = default;

bool TextRaster::available() {
    return impl_->Init();
}

TextRaster::Key TextRaster::KeyOf(const std::string& text, const TextStyle& style) {
    const bool outlined = style.hasOutline();
    return {text,
            std::clamp(style.pixelSize, 4, 512),
            style.bold,
            style.lineAlign,
            outlined ? Pack(style.color) : 0u,
            outlined ? Pack(style.outline) : 0u};
}

const TextImage* TextRaster::Cached(const std::string& text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    auto it = cache_.find(KeyOf(text, style));
    if (it == cache_.end()) return nullptr;
    it->second.lastUsed = frame_;
    return &it->second;
}

const TextImage* TextRaster::Render(const std::string& text, const TextStyle& style) {
    if (text.empty() || !available()) return nullptr;
    const int size = std::clamp(style.pixelSize, 4, 512);
    const Key key = KeyOf(text, style);
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
#ifdef BEAMRUN_HAS_TTF
    TextImage image;
    SDL_Surface* drawn = impl_->Raster(text, size, style, &image.lineHeight);
    if (!drawn) return nullptr;
    auto texture = std::make_shared<Texture>(drawn->w, drawn->h, "text:" + text);
    CopyInto(*drawn, *texture);
    SDL_FreeSurface(drawn);
    // Fonts render the same text alike, so drawing it again gives the same picture.
    texture->SetRedraw([raster = std::weak_ptr<Impl>(impl_), text, size, style](Texture& t) {
        const std::shared_ptr<Impl> impl = raster.lock();
        SDL_Surface* again = impl ? impl->Raster(text, size, style, nullptr) : nullptr;
        if (!again) return;
        CopyInto(*again, t);
        SDL_FreeSurface(again);
    });
    image.texture = std::move(texture);
    image.lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
    image.lastUsed = frame_;
    return &cache_.emplace(key, std::move(image)).first->second;
#else
    return nullptr;
#endif
}

void TextRaster::EndFrame(std::uint64_t keepFrames) {
    ++frame_;
    std::erase_if(cache_,
                  [&](const auto& entry) { return frame_ - entry.second.lastUsed > keepFrames; });
}

}  // namespace engine::gl
