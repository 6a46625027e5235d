// Outside text inside a message: whole, visible and short.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Quoted.h"

namespace {

TEST(Quoted, ShowsControlBytesAndCutsLongText) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::size_t limit;
        std::string shown;
    } cases[] = {
        {"Gate", 80, "\"Gate\""},
        {"", 80, "\"\""},
        {"Ga\0te"s, 80, "\"Ga\\x00te\""},
        {"a\nb\tc\r\x1b\x7f", 80, "\"a\\nb\\tc\\r\\x1B\\x7F\""},
        {"say \"hi\" \\ bye", 80, "\"say \\\"hi\\\" \\\\ bye\""},
        {"abcdefghij", 4, "\"abcd\"... (10 bytes)"},
        // Never half a character: the cut backs off to where "é" starts.
        {"abc\xC3\xA9z", 4, "\"abc\"... (6 bytes)"},
        {std::string(50u << 20, 'x'), 80, "\"" + std::string(80, 'x') + "\"... (52428800 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::Quoted(c.text, c.limit), c.shown) << c.shown;
    // The result is one C string: nothing after a NUL is lost when it is printed.
    const std::string q = engine::Quoted("a\0b"s);
    EXPECT_EQ(q.find('\0'), std::string::npos);
}

}  // namespace
