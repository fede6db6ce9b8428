#pragma once
// Whether a read of a FIFO comes back by itself. Opening a FIFO to read it waits for a
// writer, so `read` runs on a thread of its own; when it has not come back within ten
// seconds the FIFO is opened once for writing and closed, which lets a reader stuck in
// open() go: the test then fails instead of hanging.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace Vantrel::Testing {

template <class Read>
bool ReturnsWithoutAWriter(const std::string& fifo, Read read) {
  std::future<void> done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
    done.get();
    return true;
  }
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
  done.wait();
  return false;
}

}  // namespace Vantrel::Testing
