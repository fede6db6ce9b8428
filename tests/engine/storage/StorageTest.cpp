#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"

using namespace Eng;
namespace fs = std::filesystem;

namespace {

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vantrel-storage-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    Storage::SetDataFolder(dir.string());
    Log::SetQuiet(true);
  }
  void TearDown() override {
    Log::SetQuiet(false);
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(StorageTest, WriteThenReadRoundTrips) {
  const std::string path = Storage::PathFor("a.txt");
  ASSERT_TRUE(Storage::WriteTextAtomic(path, "hello\nworld"));
  std::string text;
  ASSERT_TRUE(Storage::ReadText(path, text));
  EXPECT_EQ(text, "hello\nworld");
  EXPECT_FALSE(Storage::Exists(path + ".tmp"));
}

TEST_F(StorageTest, AFailedWriteLeavesTheOldFile) {
  const std::string path = Storage::PathFor("save.pel");
  ASSERT_TRUE(Storage::WriteTextAtomic(path, "old"));
  Storage::FailNextWrites(1);
  EXPECT_FALSE(Storage::WriteTextAtomic(path, "new"));
  std::string text;
  ASSERT_TRUE(Storage::ReadText(path, text));
  EXPECT_EQ(text, "old");
  EXPECT_FALSE(Storage::Exists(path + ".tmp"));
}

TEST_F(StorageTest, WriteIntoAMissingUnwritableFolderFails) {
  EXPECT_FALSE(Storage::WriteTextAtomic("/proc/vantrel-nope/x.txt", "x"));
  std::string text;
  EXPECT_FALSE(Storage::ReadText(Storage::PathFor("missing"), text));
}

TEST_F(StorageTest, JsonKeepsKeyOrder) {
  Json j;
  j["zeta"] = 1;
  j["alpha"] = true;
  EXPECT_EQ(j.dump(), R"({"zeta":1,"alpha":true})");
}

}  // namespace
