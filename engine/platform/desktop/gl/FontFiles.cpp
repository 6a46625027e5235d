/*
 * Asks fontconfig for the scalable, upright font nearest to a family and weight, and returns its
 * file path.
 */
#include "engine/platform/desktop/gl/FontFiles.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>

namespace engine::gl {

std::string FindFontFile(const std::string& family, bool bold, bool* exact) {
    if (exact) *exact = false;
    // This configuration belongs to the call: it is loaded afresh each time and destroyed below,
    // so repeated lookups repeat that cost.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::string file;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The configured aliases and the defaults must be filled in before FcFontMatch, which expects
    // a completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        // Both strings belong to the match, so they are copied or compared before it is destroyed.
        FcChar8* path = nullptr;
        FcChar8* matched = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        if (exact && FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch && matched)
            *exact = strcasecmp(reinterpret_cast<const char*>(matched), family.c_str()) == 0;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

}  // namespace engine::gl
