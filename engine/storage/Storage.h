#pragma once
// The persistent data folder and whole-file I/O. A write replaces the file atomically
// (a temporary file of its own under a name nobody can guess, flush to disk, rename), so a
// crash mid-write leaves the old file whole, and two processes writing the same file never
// share a temporary file. No write follows a link.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace Eng {

using Json = nlohmann::ordered_json;

// How a bounded read went.
enum class ReadStatus { Ok, Missing, TooLarge, Unreadable };

struct ReadResult {
  ReadStatus status = ReadStatus::Unreadable;
  std::string reason;  // for TooLarge and Unreadable: why, in words ("Permission denied")
  explicit operator bool() const { return status == ReadStatus::Ok; }
};

class Storage {
 public:
  // The per-user data folder (SDL's pref path for "Vantrel"; in a browser a folder kept in
  // IndexedDB), unless overridden. Ends without a separator; created on first use.
  static std::string DataFolder();
  static void SetDataFolder(const std::string& folder);
  // The folder SDL's pref path gives for org and app "Vantrel" when SDL cannot be asked:
  // $XDG_DATA_HOME/Vantrel/Vantrel, else $HOME/.local/share/Vantrel/Vantrel. Empty
  // arguments count as unset.
  static std::string FallbackDataFolder(const char* xdgDataHome, const char* home);
  // `name` inside the data folder.
  static std::string PathFor(const std::string& name);

  static bool Exists(const std::string& path);
  // The whole file, at most `maxBytes` long: a longer one is refused without reading more
  // than maxBytes + 1 bytes. Only a regular file is read (a folder, a FIFO, a device or a
  // socket is Unreadable, and opening it is never tried in a way that could block).
  static ReadResult ReadFile(const std::string& path, std::string& out, size_t maxBytes);
  // Everything an open descriptor gives until its end (standard input), with the same
  // limit. A read interrupted by a signal goes on unless `stop` says to give up.
  static ReadResult ReadStream(int fd, std::string& out, size_t maxBytes, const std::function<bool()>& stop = {});
  static bool ReadText(const std::string& path, std::string& out, size_t maxBytes = kDefaultReadLimit);
  // False with `error` holding the reason (the system's words) when it failed, including
  // when the file's name is a link, and when the folder could not be synced after the
  // rename (the new file is in place but not yet safe from a power cut). An existing file
  // keeps its permissions.
  static bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
  // Appends one line (and a newline); creates the file and its folder if needed. A link,
  // a FIFO or a device in the file's place is refused.
  static bool AppendLine(const std::string& path, const std::string& line);
  // Replaces `to` if it exists.
  static bool Rename(const std::string& from, const std::string& to);
  static bool Remove(const std::string& path);
  static bool CreateDirectories(const std::string& folder);
  // Keeps a copy of `path` under a name of its own beside it: `path + suffix`, or
  // `path + suffix + ".2"`, ".3", ... for the first name not taken; an existing copy is
  // never replaced. The name used, or empty (with `error`) when no copy could be made.
  static std::string KeepCopy(const std::string& path, const std::string& suffix, std::string* error = nullptr);

  // Test hook: the next n atomic writes fail after writing the temporary file.
  static void FailNextWrites(int n);
  // Test hook: the next n atomic writes fail to sync their folder after the rename.
  static void FailNextFolderSyncs(int n);

  static constexpr size_t kDefaultReadLimit = size_t{1} << 20;
};

// An exclusive hold on a folder for one process (an advisory lock on a file inside it),
// released when this object goes or the process ends, however it ends.
class FolderLock {
 public:
  // Tries once, without waiting. When it fails, `heldElsewhere` tells whether another
  // holder has it, and `error` says why ("held by another process" or the system's reason).
  static std::unique_ptr<FolderLock> Take(const std::string& folder, const std::string& name, bool* heldElsewhere,
                                          std::string* error);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Whether the lock's name still leads to the file this holds: false once the file or its
  // folder was removed (and perhaps made again by another copy).
  bool StillHeld() const;

 private:
  FolderLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace Eng
