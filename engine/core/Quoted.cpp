/*
 * Turns arbitrary bytes into one printable, double-quoted line. The length to show is settled
 * first, then each kept byte is copied or escaped, and a shortened text gets its full byte count
 * after the closing quote.
 */
#include "engine/core/Quoted.h"

#include <cstdio>

namespace engine {

// The limit counts input bytes, so the result can be longer: a NUL alone becomes the four
// characters \x00. Bytes from 0x80 up pass through unchanged, which keeps UTF-8 text readable.
std::string Quoted(std::string_view text, std::size_t limit) {
    std::size_t shown = text.size();
    if (shown > limit) {
        shown = limit;
        // Back to the start of a UTF-8 sequence, so the cut leaves whole characters.
        while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
    }
    std::string out = "\"";
    for (std::size_t i = 0; i < shown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    out += hex;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
    if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace engine
