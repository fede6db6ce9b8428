#pragma once
// A file read in one go: its size asked once, then one read into a buffer of that size
// (a stream iterator would copy it a byte at a time).
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Eng {

struct WholeFile {
  // False when the file cannot be opened or read; `out` then holds nothing.
  static bool Read(std::ifstream& in, std::vector<uint8_t>& out) {
    out.clear();
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
      out.clear();
      return false;
    }
    return true;
  }
};

}  // namespace Eng
