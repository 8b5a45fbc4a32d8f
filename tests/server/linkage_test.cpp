// The score server program replays runs with the race alone: it needs no sound, PNG or HTTP
// client library, as its own dynamic section says.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/skip.h"

namespace {

TEST(ScoresProgram, NeedsNoSoundPngOrHttpClientLibrary) {
  const std::filesystem::path program =
      std::filesystem::path(TRAKVOLT_BUILD_DIR) / "trakvolt-scores";
  ASSERT_TRUE(std::filesystem::exists(program)) << program << " is not built";
  if (std::system("command -v readelf >/dev/null 2>&1") != 0)
    trakvolt::testing_support::SkipTest("readelf is missing", "scripts/setup.sh installs binutils");
  FILE* pipe = ::popen(("readelf -d '" + program.string() + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string needed;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr)
    if (std::string(line).find("(NEEDED)") != std::string::npos) needed += line;
  ASSERT_EQ(::pclose(pipe), 0);
  ASSERT_NE(needed.find("libsqlite3"), std::string::npos) << needed;
  for (const char* library : {"libxmp", "libpng", "libcurl"})
    EXPECT_EQ(needed.find(library), std::string::npos) << library << " in\n" << needed;
}

}  // namespace
