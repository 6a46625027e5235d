#pragma once
// Outside text (a file's, a script's, a command line's) as a message shows it:
// in double quotes, with control bytes written out (a NUL no longer ends the
// line a C string makes of it) and cut after `limit` bytes, saying how long
// it was, so a huge name cannot flood the log.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kQuotedLimit = 80;

std::string Quoted(std::string_view text, std::size_t limit = kQuotedLimit);

}  // namespace engine
