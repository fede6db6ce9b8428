#pragma once
// The persistent data folder and whole-file I/O. A write replaces the file atomically
// (temporary file, flush to disk, rename), so a crash mid-write leaves the old file whole.
#include <string>

#include <nlohmann/json.hpp>

namespace Eng {

using Json = nlohmann::ordered_json;

class Storage {
 public:
  // The per-user data folder (SDL's pref path for "Vantrel"; in a browser a folder kept in
  // IndexedDB), unless overridden. Ends without a separator; created on first use.
  static std::string DataFolder();
  static void SetDataFolder(const std::string& folder);
  // `name` inside the data folder.
  static std::string PathFor(const std::string& name);

  static bool Exists(const std::string& path);
  static bool ReadText(const std::string& path, std::string& out);
  static bool WriteTextAtomic(const std::string& path, const std::string& text);
  // Appends one line (and a newline); creates the file and its folder if needed.
  static bool AppendLine(const std::string& path, const std::string& line);
  // Replaces `to` if it exists.
  static bool Rename(const std::string& from, const std::string& to);
  static bool Remove(const std::string& path);
  static bool CreateDirectories(const std::string& folder);

  // Test hook: the next n atomic writes fail after writing the temporary file.
  static void FailNextWrites(int n);
};

}  // namespace Eng
