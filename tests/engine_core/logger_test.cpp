// A component's log names its writer; an untagged one keeps the wording whole.
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

TEST(Logger, TagsLinesWithItsNameUnlessUntagged) {
    engine::LogCapture capture;
    constexpr engine::Logger tagged{"GameManager"};
    constexpr engine::Logger plain = engine::Logger::Untagged();
    tagged.Warning("no player");
    plain.Info("Gathering consent.");
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(lines[0].text, "[GameManager] no player");
    EXPECT_EQ(lines[1].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[1].text, "Gathering consent.");
}

}  // namespace
