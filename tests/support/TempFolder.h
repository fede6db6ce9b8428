#pragma once
// A folder of the test's own under the system's temporary folder (a unique name made by
// mkdtemp, so suites running at once on one machine never meet), removed with everything
// in it when the object goes.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace Vantrel::Testing {

class TempFolder {
 public:
  explicit TempFolder(const std::string& stem = "vantrel") {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    // Tests may leave a folder read-only; make it removable again first.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec); !ec && it != decltype(it){}; it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace Vantrel::Testing
