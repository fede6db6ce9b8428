/*
 * Exercises file storage against a real temporary folder: atomic writes, bounded reads, copies
 * kept aside, the folder lock, the fallback data folder and JSON key order. The fixture makes that
 * folder Storage's data folder, so PathFor gives paths inside it, and deletes it afterwards.
 * Failures are provoked with an armed write failure, paths under /proc, or a folder placed where a
 * file is expected. The tests then check both the result and what is left on disk.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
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
  // Listing the folder shows that no temporary file stays behind after a successful write.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "a.txt");
}

TEST_F(StorageTest, AFailedWriteLeavesTheOldFile) {
  const std::string path = Storage::PathFor("save.pel");
  ASSERT_TRUE(Storage::WriteTextAtomic(path, "old"));
  // Arms one failure, so it has to come after the write that creates the old content.
  Storage::FailNextWrites(1);
  EXPECT_FALSE(Storage::WriteTextAtomic(path, "new"));
  std::string text;
  ASSERT_TRUE(Storage::ReadText(path, text));
  EXPECT_EQ(text, "old");
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "save.pel");
}

TEST_F(StorageTest, WriteIntoAMissingUnwritableFolderFails) {
  // Folders cannot be created under /proc even by root, so this fails whatever user runs the
  // tests.
  EXPECT_FALSE(Storage::WriteTextAtomic("/proc/vantrel-nope/x.txt", "x"));
  std::string text;
  EXPECT_FALSE(Storage::ReadText(Storage::PathFor("missing"), text));
}

// The limit is inclusive: with 100, a file of 100 bytes is read and one of 101 is too large.
TEST_F(StorageTest, BoundedReadsStopAtTheLimit) {
  const std::string small = Storage::PathFor("small.txt"), big = Storage::PathFor("big.txt");
  ASSERT_TRUE(Storage::WriteTextAtomic(small, std::string(100, 'a')));
  ASSERT_TRUE(Storage::WriteTextAtomic(big, std::string(101, 'a')));
  const struct {
    std::string path;
    ReadStatus status;
  } cases[] = {
      {small, ReadStatus::Ok},
      {big, ReadStatus::TooLarge},
      {"/dev/zero", ReadStatus::TooLarge},  // endless: read only up to the limit
      {dir.string(), ReadStatus::Unreadable},  // a folder
      {Storage::PathFor("missing"), ReadStatus::Missing},
  };
  for (const auto& c : cases) {
    // The marker shows that the output text is replaced only on Ok, so a caller keeps what it had
    // after any of the failures listed.
    std::string text = "untouched";
    const ReadResult r = Storage::ReadFile(c.path, text, 100);
    EXPECT_EQ(r.status, c.status) << c.path;
    if (c.status == ReadStatus::Ok) {
      EXPECT_EQ(text.size(), 100u);
    } else {
      EXPECT_EQ(text, "untouched") << c.path;
    }
    if (c.status == ReadStatus::TooLarge || c.status == ReadStatus::Unreadable) EXPECT_FALSE(r.reason.empty()) << c.path;
  }
}

TEST_F(StorageTest, AWriteThatFailsSaysWhy) {
  const std::string path = Storage::PathFor("save.pel");
  // A folder takes the place of the temporary file, named from the path, the process id and
  // ".tmp". If that naming scheme changes, this test no longer blocks the write.
  fs::create_directories(path + "." + std::to_string(::getpid()) + ".tmp");
  std::string error;
  EXPECT_FALSE(Storage::WriteTextAtomic(path, "x", &error));
  // This is the system's own error text, so the cause must be passed on to the caller.
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  EXPECT_FALSE(Storage::Exists(path));
}

TEST_F(StorageTest, CopiesKeptAsideNeverReplaceOneAnother) {
  const std::string path = Storage::PathFor("save.pel");
  // Each round meets the copies of the earlier ones: "first" goes to .corrupt, "second" to
  // .corrupt.2 and "third" to .corrupt.3.
  for (const char* text : {"first", "second", "third"}) {
    ASSERT_TRUE(Storage::WriteTextAtomic(path, text));
    EXPECT_FALSE(Storage::KeepCopy(path, ".corrupt").empty());
  }
  ASSERT_TRUE(Storage::WriteTextAtomic(path, "now"));  // replacing the file leaves the copies
  const struct {
    const char* name;
    const char* text;
  } kept[] = {{"save.pel.corrupt", "first"}, {"save.pel.corrupt.2", "second"}, {"save.pel.corrupt.3", "third"},
              {"save.pel", "now"}};
  for (const auto& k : kept) {
    std::string text;
    EXPECT_TRUE(Storage::ReadText(Storage::PathFor(k.name), text)) << k.name;
    EXPECT_EQ(text, k.text) << k.name;
  }
  std::string error;
  // An empty path signals failure, here because there is no file to copy.
  EXPECT_TRUE(Storage::KeepCopy(Storage::PathFor("missing"), ".corrupt", &error).empty());
  EXPECT_FALSE(error.empty());
}

TEST_F(StorageTest, AFolderIsHeldByOneHolderAtATime) {
  std::string why;
  // Starts as true, so the check for false proves that a successful Take sets it.
  bool elsewhere = true;
  auto first = FolderLock::Take(dir.string(), "lock", &elsewhere, &why);
  ASSERT_NE(first, nullptr) << why;
  EXPECT_FALSE(elsewhere);
  // A second Take is refused even within the same process, with the same wording as for another
  // one.
  EXPECT_EQ(FolderLock::Take(dir.string(), "lock", &elsewhere, &why), nullptr);
  EXPECT_TRUE(elsewhere);
  EXPECT_EQ(why, "held by another process");
  // Destroying the handle releases the folder. The next Take succeeds and gives its lock up again
  // at the end of the statement.
  first.reset();
  EXPECT_NE(FolderLock::Take(dir.string(), "lock", &elsewhere, &why), nullptr);
  // A folder where the lock file cannot be made is not "held elsewhere".
  EXPECT_EQ(FolderLock::Take("/proc/vantrel-nope", "lock", &elsewhere, &why), nullptr);
  EXPECT_FALSE(elsewhere);
}

TEST_F(StorageTest, TheFallbackFolderIsTheOneSdlWouldGive) {
  // With XDG_DATA_HOME and without it, the fallback names the same folder as SDL, so a
  // save made while SDL could answer is found when it cannot.
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied, because the pointer from getenv may become invalid once setenv changes the variable.
  const std::string keepXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string keepHome = oldHome ? oldHome : "";
  // SDL's result ends in a separator and must be freed with SDL_free. The trailing slashes are cut
  // so the two paths compare equal.
  auto sdl = [] {
    char* p = SDL_GetPrefPath("Vantrel", "Vantrel");
    std::string s = p ? p : "";
    SDL_free(p);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
  EXPECT_EQ(Storage::FallbackDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")), sdl());
  EXPECT_EQ(Storage::FallbackDataFolder((dir / "xdg").c_str(), "/home/x"), (dir / "xdg" / "Vantrel" / "Vantrel").string());
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", (dir / "home").c_str(), 1);
  EXPECT_EQ(Storage::FallbackDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")), sdl());
  // An empty XDG_DATA_HOME counts as unset, so the path falls back to .local/share under the home
  // folder.
  EXPECT_EQ(Storage::FallbackDataFolder("", (dir / "home").c_str()),
            (dir / "home" / ".local" / "share" / "Vantrel" / "Vantrel").string());
  // The variable was unset above, so only a value that existed before needs putting back.
  if (oldXdg) ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
  if (oldHome) ::setenv("HOME", keepHome.c_str(), 1);
}

// The keys are added against alphabetical order, so a sorted object would fail here.
TEST_F(StorageTest, JsonKeepsKeyOrder) {
  Json j;
  j["zeta"] = 1;
  j["alpha"] = true;
  EXPECT_EQ(j.dump(), R"({"zeta":1,"alpha":true})");
}

}  // namespace
