/*
 * Argument lists go straight to ParseCommandLine, which fills a CommandLine and an error string
 * and returns a ParseResult. The first two tests expect Run and then read the fields back, so they
 * fix how each text form maps to a stored value. The last one expects Error and looks for the
 * option's name in the message.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using Vantrel::App::CommandLine;
using Vantrel::App::ParseCommandLine;
using Vantrel::App::ParseResult;

namespace {

TEST(CommandLineTest, ReadsEveryOptionWithSpaceOrEquals) {
  CommandLine cl;
  std::string error;
  ASSERT_EQ(ParseCommandLine({"--headless", "--data-dir", "/tmp/x", "--frames=30", "--seed", "7", "--window",
                              "540x960", "--fps", "--verbose", "--audio", "--level=content/levels/01-pond.level",
                              "--render-scale=0.5"},
                             cl, error),
            ParseResult::Run)
      << error;
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.dataDir, "/tmp/x");
  EXPECT_EQ(cl.frames, 30);
  EXPECT_EQ(cl.seed, 7u);
  EXPECT_EQ(cl.windowWidth, 540);
  EXPECT_EQ(cl.windowHeight, 960);
  EXPECT_TRUE(cl.showFps);
  EXPECT_TRUE(cl.verbose);
  EXPECT_TRUE(cl.audio);
  EXPECT_EQ(cl.level, "content/levels/01-pond.level");
  // 0.5 has an exact binary form, so comparing floats for equality is sound here.
  EXPECT_EQ(cl.renderScale, 0.5f);
}

TEST(CommandLineTest, TheRenderScaleIsAutoUnlessFixedAndUnsetUnlessGiven) {
  // Three separate targets, so that no value from one parse can show up in the next.
  CommandLine unset, chosen, fixed;
  std::string error;
  ASSERT_EQ(ParseCommandLine({}, unset, error), ParseResult::Run);
  EXPECT_FALSE(unset.renderScale) << "unset: the run decides (auto, or 1 under a script)";
  ASSERT_EQ(ParseCommandLine({"--render-scale", "auto"}, chosen, error), ParseResult::Run);
  // The word auto is stored as a present 0, which differs from an option left out. A typed 0 is
  // refused in the table of bad values below.
  EXPECT_EQ(chosen.renderScale, 0.0f);
  ASSERT_EQ(ParseCommandLine({"--render-scale", "1"}, fixed, error), ParseResult::Run);
  EXPECT_EQ(fixed.renderScale, 1.0f);
}

TEST(CommandLineTest, RefusesBadValuesNamingTheOption) {
  const struct {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "ten"}, "--frames"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seed", "-3"}, "--seed"},
      {{"--window", "540"}, "--window"},
      {{"--window", "10x10"}, "--window"},
      {{"--data-dir"}, "--data-dir"},
      {{"--headless=yes"}, "--headless"},
      {{"--audio=on"}, "--audio"},
      {{"--bogus"}, "--bogus"},
      // Only plain decimal numbers: no hexadecimal, no blanks, nothing after the number.
      {{"--seconds", "0x10"}, "--seconds"},
      {{"--seconds", " 5"}, "--seconds"},
      {{"--seconds", "5s"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds"},
      {{"--frames", "1e3"}, "--frames"},
      {{"--log="}, "--log"},
      {{"--script="}, "--script"},
      {{"--render-scale", "0.2"}, "--render-scale"},
      {{"--render-scale", "1.5"}, "--render-scale"},
      {{"--render-scale", "0"}, "--render-scale"},
      {{"--render-scale", "half"}, "--render-scale"},
  };
  // Each case gets a fresh CommandLine and error, so a message left by the case before cannot
  // satisfy the search.
  for (const auto& c : cases) {
    CommandLine cl;
    std::string error;
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(ParseCommandLine(c.args, cl, error), ParseResult::Error);
    // Only the option's name is required, so the rest of the wording may change freely.
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

}  // namespace
