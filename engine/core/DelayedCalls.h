#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Eng {

// Runs callbacks after a number of seconds, in the frame's tween phase. A call bound to an
// owner is dropped quietly when the owner is gone.
class DelayedCalls {
 public:
  uint64_t After(float seconds, std::function<void()> callback, bool realTime = false,
                 std::weak_ptr<void> owner = {});
  void Cancel(uint64_t id);
  void CancelAll();
  size_t Count() const { return calls_.size(); }
  void Run();  // the frame loop calls this

 private:
  struct Call {
    uint64_t id;
    double due;
    bool realTime;
    bool bound;
    std::weak_ptr<void> owner;
    std::function<void()> fn;
  };
  std::vector<Call> calls_;
  uint64_t nextId_ = 1;
};

}  // namespace Eng
