/*
 * Runs the storage layer against the real file system: whole-file writes, bounded reads, copies
 * kept aside, appended lines, folder locks and the choice of data folder. The fixture points
 * Storage at a temporary folder of the test's own, and PathFor then names files inside it.
 * Failures mostly come from real obstacles, such as a FIFO, a directory or link in a file's place,
 * or a path under /proc. Tests check both what a call reports and what it leaves on disk.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/Storage.h"

using namespace Eng;
namespace fs = std::filesystem;

namespace {

// SetUp only removes the folder and names it to Storage. A test that makes a FIFO or a link with a
// raw call must first see that the folder exists, by a write or create_directories.
class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vantrel-storage-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that died before TearDown may have left a folder of this
    // very name.
    fs::remove_all(dir);
    Storage::SetDataFolder(dir.string());
    Log::SetQuiet(true);
  }
  void TearDown() override {
    // Quiet mode is global to the process and would outlast the fixture, silencing later tests.
    // TearDown runs even when an ASSERT ends the test body early.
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
  // Listing the folder shows that the write left no temporary file beside the result.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "a.txt");
}

TEST_F(StorageTest, AFailedWriteLeavesTheOldFile) {
  const std::string path = Storage::PathFor("save.pel");
  ASSERT_TRUE(Storage::WriteTextAtomic(path, "old"));
  // The count covers upcoming writes: 1 fails just the write of "new", after "old" is safely in
  // place.
  Storage::FailNextWrites(1);
  EXPECT_FALSE(Storage::WriteTextAtomic(path, "new"));
  std::string text;
  ASSERT_TRUE(Storage::ReadText(path, text));
  EXPECT_EQ(text, "old");
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "save.pel");
}

TEST_F(StorageTest, WriteIntoAMissingUnwritableFolderFails) {
  // /proc takes no new folders even from root, so this fails whatever rights the tests run with;
  // permission bits would not stop root.
  EXPECT_FALSE(Storage::WriteTextAtomic("/proc/vantrel-nope/x.txt", "x"));
  std::string text;
  EXPECT_FALSE(Storage::ReadText(Storage::PathFor("missing"), text));
}

TEST_F(StorageTest, BoundedReadsStopAtTheLimit) {
  // The limit of 100 is inclusive: 100 bytes are read whole, while 101 are refused rather than cut
  // to 100.
  const std::string small = Storage::PathFor("small.txt"), big = Storage::PathFor("big.txt");
  ASSERT_TRUE(Storage::WriteTextAtomic(small, std::string(100, 'a')));
  ASSERT_TRUE(Storage::WriteTextAtomic(big, std::string(101, 'a')));
  const struct {
    std::string path;
    ReadStatus status;
  } cases[] = {
      {small, ReadStatus::Ok},
      {big, ReadStatus::TooLarge},
      {"/dev/zero", ReadStatus::Unreadable},  // a device, perhaps endless
      {dir.string(), ReadStatus::Unreadable},  // a folder
      {Storage::PathFor("fifo"), ReadStatus::Unreadable},  // opening it would wait for a writer
      {Storage::PathFor("missing"), ReadStatus::Missing},
  };
  // The table holds only the FIFO's path, so it can be made this late, but before the loop. Its
  // parent folder exists thanks to the two writes above.
  ASSERT_EQ(::mkfifo(Storage::PathFor("fifo").c_str(), 0600), 0);
  for (const auto& c : cases) {
    // A marker rather than an empty string, so that a failed read which clears or partly fills the
    // output is noticed.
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
  fs::create_directories(path);  // a folder in the file's place
  std::string error;
  EXPECT_FALSE(Storage::WriteTextAtomic(path, "x", &error));
  // The wording is the system's own message for EISDIR, so the cause has to reach the caller
  // unreplaced.
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  // The folder must survive, with no temporary file dropped into it.
  EXPECT_TRUE(fs::is_empty(path));
}

// The first copy takes the bare suffix and later ones count from 2: "first" goes to
// save.pel.corrupt, "second" to save.pel.corrupt.2, "third" to save.pel.corrupt.3. KeepCopy
// returns an empty string when no copy was made.
TEST_F(StorageTest, CopiesKeptAsideNeverReplaceOneAnother) {
  const std::string path = Storage::PathFor("save.pel");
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
  EXPECT_TRUE(Storage::KeepCopy(Storage::PathFor("missing"), ".corrupt", &error).empty());
  EXPECT_FALSE(error.empty());
}

TEST_F(StorageTest, AFolderIsHeldByOneHolderAtATime) {
  std::string why;
  // Starts true so that the false expected below must have been written by Take.
  bool elsewhere = true;
  auto first = FolderLock::Take(dir.string(), "lock", &elsewhere, &why);
  ASSERT_NE(first, nullptr) << why;
  EXPECT_FALSE(elsewhere);
  // The second attempt comes from the same process and must still fail. POSIX record locks belong
  // to the process and would let it through.
  EXPECT_EQ(FolderLock::Take(dir.string(), "lock", &elsewhere, &why), nullptr);
  EXPECT_TRUE(elsewhere);
  EXPECT_EQ(why, "held by another process");
  first.reset();
  // Destroying the first lock released the folder. The one taken here is a temporary and is
  // released again at the end of the statement.
  EXPECT_NE(FolderLock::Take(dir.string(), "lock", &elsewhere, &why), nullptr);
  // A folder where the lock file cannot be made is not "held elsewhere".
  EXPECT_EQ(FolderLock::Take("/proc/vantrel-nope", "lock", &elsewhere, &why), nullptr);
  EXPECT_FALSE(elsewhere);
}

// Nothing the game writes goes through a link, and no file outside the folder is touched
// by a name planted in it.
TEST_F(StorageTest, WritesNeverFollowALink) {
  fs::create_directories(dir);
  const fs::path outside = dir / "outside.txt";
  ASSERT_TRUE(Storage::WriteTextAtomic(outside.string(), "outside"));
  const std::string save = Storage::PathFor("save.pel");
  // Every name a temporary file could once be guessed by.
  for (const std::string& planted : {save + ".tmp", save + "." + std::to_string(::getpid()) + ".tmp"})
    fs::create_symlink(outside, planted);
  // The planted names are occupied by links, yet the write has to succeed without writing through
  // them.
  ASSERT_TRUE(Storage::WriteTextAtomic(save, "saved"));
  // The file itself a link, a lock and an appended log that are links, dangling or not.
  fs::create_symlink(outside, dir / "linked.pel");
  fs::create_symlink(outside, dir / "events.jsonl");
  // Opening a dangling link for creation normally creates its target, so the targets' absence is
  // checked further down.
  fs::create_symlink(dir / "nowhere", dir / "dangling.jsonl");
  fs::create_symlink(dir / "nowhere-lock", dir / "lock");
  std::string error;
  EXPECT_FALSE(Storage::WriteTextAtomic(Storage::PathFor("linked.pel"), "x", &error));
  EXPECT_NE(error.find("link"), std::string::npos) << error;
  EXPECT_FALSE(Storage::AppendLine(Storage::PathFor("events.jsonl"), "x"));
  EXPECT_FALSE(Storage::AppendLine(Storage::PathFor("dangling.jsonl"), "x"));
  bool elsewhere = true;
  EXPECT_EQ(FolderLock::Take(dir.string(), "lock", &elsewhere, &error), nullptr);
  // A refused link is a lock that cannot be made, not one that somebody holds.
  EXPECT_FALSE(elsewhere);
  std::string text;
  // One read covers the planted temporary names, linked.pel and events.jsonl, since they all point
  // at this file.
  ASSERT_TRUE(Storage::ReadText(outside.string(), text));
  EXPECT_EQ(text, "outside");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_FALSE(fs::exists(dir / "nowhere-lock"));
  ASSERT_TRUE(Storage::ReadText(save, text));
  EXPECT_EQ(text, "saved");
  // An ordinary appended file still takes its lines.
  EXPECT_TRUE(Storage::AppendLine(Storage::PathFor("plain.jsonl"), "a"));
  EXPECT_TRUE(Storage::AppendLine(Storage::PathFor("plain.jsonl"), "b"));
  ASSERT_TRUE(Storage::ReadText(Storage::PathFor("plain.jsonl"), text));
  EXPECT_EQ(text, "a\nb\n");
}

TEST_F(StorageTest, AReplacedFileKeepsItsPermissions) {
  const std::string path = Storage::PathFor("save.pel");
  for (const mode_t mode : {0600, 0640, 0644}) {
    ASSERT_TRUE(Storage::WriteTextAtomic(path, "old"));
    // chmod sets the mode exactly, whereas a mode given at creation is narrowed by the umask.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(Storage::WriteTextAtomic(path, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // st_mode also carries the file type, which the mask 07777 removes before comparing.
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
  }
}

// Deleting a lock file does not end a lock held through an open descriptor, so two holders could
// each lock a different file of the same name. StillHeld must therefore look at the path again.
TEST_F(StorageTest, ALockWhoseFileWentAwayIsNoLongerHeld) {
  std::string why;
  auto lock = FolderLock::Take(dir.string(), "lock", nullptr, &why);
  ASSERT_NE(lock, nullptr) << why;
  EXPECT_TRUE(lock->StillHeld());
  fs::remove_all(dir);
  EXPECT_FALSE(lock->StillHeld());
  // Another holder may now take the new name: the first must not count on it.
  auto second = FolderLock::Take(dir.string(), "lock", nullptr, &why);
  ASSERT_NE(second, nullptr) << why;
  // A file named lock exists again here, so checking for existence alone would wrongly answer
  // true; the lock has to tell its own file from the new one.
  EXPECT_FALSE(lock->StillHeld());
  EXPECT_TRUE(second->StillHeld());
  // A folder in the lock's place is no lock, and not one held elsewhere either.
  second.reset();
  // fs::remove does not throw when the file is absent, so this works whether or not releasing the
  // lock deleted it.
  fs::remove(dir / "lock");
  fs::create_directories(dir / "lock");
  bool elsewhere = true;
  EXPECT_EQ(FolderLock::Take(dir.string(), "lock", &elsewhere, &why), nullptr);
  EXPECT_FALSE(elsewhere);
}

TEST_F(StorageTest, TheFallbackFolderIsTheOneSdlWouldGive) {
  // With XDG_DATA_HOME and without it, the fallback names the same folder as SDL, so a
  // save made while SDL could answer is found when it cannot.
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer getenv returned. The pointers themselves
  // serve later only to tell whether the variables were set.
  const std::string keepXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string keepHome = oldHome ? oldHome : "";
  // SDL returns an allocated path ending in a separator, and creates the folder too. The slashes
  // are trimmed to match the fallback's form, and the variables point inside the test folder so
  // TearDown clears what SDL made.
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
  EXPECT_EQ(Storage::FallbackDataFolder("", (dir / "home").c_str()),
            (dir / "home" / ".local" / "share" / "Vantrel" / "Vantrel").string());
  // XDG_DATA_HOME is unset by now, so it needs restoring only if it had a value.
  if (oldXdg) ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
  if (oldHome) ::setenv("HOME", keepHome.c_str(), 1);
}

TEST_F(StorageTest, JsonKeepsKeyOrder) {
  Json j;
  j["zeta"] = 1;
  j["alpha"] = true;
  // An object that sorts its keys would put alpha first.
  EXPECT_EQ(j.dump(), R"({"zeta":1,"alpha":true})");
}

}  // namespace
