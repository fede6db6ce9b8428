/*
 * Turns a text script into a flat list of commands and plays them against a running scene, one
 * step after each frame. Load reads the text and Parse checks it in full, so Run can rely on
 * well-formed commands. The constructor counts which notifications and log lines the script
 * expects; from then on listeners store matching events in Pending, even before their expectation
 * is reached. AfterFrame runs commands until one has to wait, and Run takes the stored events out
 * again. The first failure ends the script with the file and line in its message.
 */
#include "app/ScriptRunner.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <cmath>
#include <sstream>

#include "app/ScriptHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Storage.h"

namespace Vantrel::App {
namespace {

using ProjectUtility::Engine::Editable::NotificationRelated::Notification;
using ProjectUtility::Engine::Editable::NotificationRelated::NotificationFromName;
using ProjectUtility::Engine::Editable::NotificationRelated::NotificationName;

// One hook for the whole process, empty until a board sets it. Being a local static, it is ready
// even if it is set during start-up of another source file.
CellToWorld& CellHook() {
  static CellToWorld hook;
  return hook;
}

// Splits a line into words; "double quoted" text is one word.
bool Words(const std::string& line, std::vector<std::string>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    // The cast matters: isspace is undefined for negative values, which plain char can give for
    // bytes outside ASCII.
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    // Starts a comment only where a word would begin: `wait 2 # pause` gives two words, but `a#b`
    // stays one.
    if (line[i] == '#') break;
    if (line[i] == '"') {
      // There is no escape character, so a quoted text ends at the next quote and cannot contain
      // one.
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) {
        error = "a quoted text is not closed";
        return false;
      }
      out.push_back(line.substr(i + 1, end - i - 1));
      // The next word may follow the closing quote directly: `"a b"c` gives `a b` and `c`.
      i = end + 1;
      continue;
    }
    size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return true;
}

// %g drops trailing zeros, so 2.0 reads "2 s" and 0.5 reads "0.5 s".
std::string Seconds(float s) {
  char b[32];
  std::snprintf(b, sizeof b, "%g s", s);
  return b;
}

// Far beyond any real script, and well inside the integers they are turned into.
constexpr int kMaxFrames = 100000000;  // about 19 days at 60 frames a second
// Small enough that a float holds each whole number in the range exactly (it does so up to
// 16777216), so a coordinate read by Number converts to int unchanged.
constexpr int kMaxCell = 1000000;
constexpr int kMaxPixel = 1000000;

// The whole word must be a number: "3x" stops at the x and is refused. "inf", "nan" and values too
// large for a float fail the isfinite test. `v` is written even when the result is false, so
// callers must check first.
bool Number(const std::string& s, float& v) {
  char* end = nullptr;
  v = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}

}  // namespace

// Replaces the earlier hook. Setting an empty function takes it away, after which tapcell fails
// with a message.
void SetCellToWorld(CellToWorld hook) { CellHook() = std::move(hook); }
const CellToWorld& GetCellToWorld() { return CellHook(); }

// A line yields no command, one, or three for the taps. Parsing stops at the first fault, and
// `out` then still holds the commands of the lines before it.
bool ScriptRunner::Parse(const std::string& source, const std::string& file, std::vector<Command>& out,
                         std::string& error) {
  out.clear();
  std::istringstream in(source);
  std::string line;
  int number = 0;
  std::vector<std::string> w;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so messages give the line number an editor shows.
    ++number;
    std::string why;
    auto fail = [&](const std::string& what) {
      error = file + ":" + std::to_string(number) + ": " + what;
      return false;
    };
    if (!Words(line, w, why)) return fail(why);
    if (w.empty()) continue;
    Command c;
    c.line = number;
    // Refers into `w`, which the next line overwrites, so it must not be kept beyond this pass of
    // the loop.
    const std::string& op = w[0];
    // The count includes the command word itself: `wait 2` has n = 2.
    auto needs = [&](size_t n, const char* usage) { return w.size() == n ? true : (fail(std::string("usage: ") + usage), false); };
    // `at` is the index where "within" would stand. For `expect NAME within 2` it is 2, and the
    // line must have 2 + 2 = 4 words. When the part is left out, c.within stays 0 and only an
    // event already stored can meet the expectation.
    auto within = [&](size_t at) {
      // optional "within S"
      if (w.size() == at) return true;
      if (w.size() != at + 2 || w[at] != "within" || !Number(w[at + 1], c.within) || c.within < 0)
        return fail("expected 'within SECONDS' after the " + std::string(op == "expect" ? "name" : "text")), false;
      return true;
    };
    if (op == "wait") {
      if (!needs(2, "wait SECONDS")) return false;
      if (!Number(w[1], c.number) || c.number < 0) return fail("wait expects seconds, not '" + w[1] + "'");
      c.op = "wait";
      out.push_back(c);
    } else if (op == "frames") {
      if (!needs(2, "frames N")) return false;
      // Digits only, compared as a whole number: a float would round 100000001 down to the
      // limit and take it.
      const bool digits = !w[1].empty() && w[1].size() <= 9 && w[1].find_first_not_of("0123456789") == std::string::npos;
      // At most nine digits reach stoi, so the value is no more than 999999999 and fits an int;
      // the limit is then checked exactly.
      if (!digits || std::stoi(w[1]) > kMaxFrames)
        return fail("frames expects a whole number from 0 to " + std::to_string(kMaxFrames) + ", not '" + w[1] + "'");
      c.frames = std::stoi(w[1]);
      c.op = "frames";
      out.push_back(c);
    } else if (op == "tap" || op == "press" || op == "release") {
      if (!needs(3, (op + " X Y").c_str())) return false;
      if (!Number(w[1], c.point.x) || !Number(w[2], c.point.y) || std::fabs(c.point.x) > kMaxPixel ||
          std::fabs(c.point.y) > kMaxPixel)
        return fail(op + " expects two pixel coordinates from -" + std::to_string(kMaxPixel) + " to " +
                    std::to_string(kMaxPixel));
      if (op == "tap") {
        c.op = "press";
        out.push_back(c);
        // A tap is press, one frame, release, so the game runs one frame with the pointer down.
        // The copy keeps the line number for messages.
        Command hold = c;
        hold.op = "frames";
        hold.frames = 1;
        out.push_back(hold);
        c.op = "release";
        out.push_back(c);
      } else {
        c.op = op;
        out.push_back(c);
      }
    } else if (op == "tapcell") {
      if (!needs(3, "tapcell X Y")) return false;
      float x = 0, y = 0;
      // Only whole values pass, so 1.5 is refused and the casts below lose nothing.
      if (!Number(w[1], x) || !Number(w[2], y) || x != std::floor(x) || y != std::floor(y) || std::fabs(x) > kMaxCell ||
          std::fabs(y) > kMaxCell)
        return fail("tapcell expects two whole board coordinates from -" + std::to_string(kMaxCell) + " to " +
                    std::to_string(kMaxCell));
      c.cell = {static_cast<int>(x), static_cast<int>(y)};
      // The cell itself is stored, not a pixel, because its place on screen depends on the board
      // and camera at the moment it is played.
      c.op = "tapcell-press";
      out.push_back(c);
      Command hold = c;
      hold.op = "frames";
      hold.frames = 1;
      out.push_back(hold);
      // The cell travels with this command as well, so Run works out its position afresh for the
      // release.
      c.op = "release-last";
      out.push_back(c);
    } else if (op == "send") {
      if (!needs(2, "send NotificationName")) return false;
      // Checked here because the constructor and Run dereference the result of
      // NotificationFromName without testing it.
      if (!NotificationFromName(w[1])) return fail("unknown notification '" + w[1] + "'");
      c.op = "send";
      c.text = w[1];
      out.push_back(c);
    } else if (op == "expect") {
      if (w.size() < 2) return fail("usage: expect NotificationName [within SECONDS]");
      if (!NotificationFromName(w[1])) return fail("unknown notification '" + w[1] + "'");
      c.op = "expect";
      c.text = w[1];
      if (!within(2)) return false;
      out.push_back(c);
    } else if (op == "expect-log") {
      if (w.size() < 2) return fail("usage: expect-log \"text\" [within SECONDS]");
      c.op = "expect-log";
      c.text = w[1];
      if (!within(2)) return false;
      out.push_back(c);
    } else if (op == "screenshot") {
      if (!needs(2, "screenshot FILE")) return false;
      c.op = "screenshot";
      c.text = w[1];
      out.push_back(c);
    } else {
      return fail("unknown command '" + op + "'");
    }
  }
  return true;
}

// Both routes share the size limit and end in Parse; a path of "-" means standard input.
bool ScriptRunner::Load(const std::string& path, std::vector<Command>& out, std::string& error) {
  std::string text;
  if (path == "-") {
    // A script piped in (the level solver's output) reads as any other, with the same
    // limit; a quit signal while it waits for more gives up the read.
    const Eng::ReadResult read =
        Eng::Storage::ReadStream(STDIN_FILENO, text, kMaxBytes, [] { return Eng::Platform::quitRequested(); });
    if (!read) {
      error = "standard input: cannot be read as a script (" + read.reason + ")";
      return false;
    }
    return Parse(text, "(standard input)", out, error);
  }
  const Eng::ReadResult read = Eng::Storage::ReadFile(path, text, kMaxBytes);
  if (!read) {
    error = path + ": cannot be read (" + (read.status == Eng::ReadStatus::Missing ? "no such file" : read.reason) + ")";
    return false;
  }
  return Parse(text, path, out, error);
}

// app_ stays null here, which is how Run knows to refuse `send` and `expect`. Only log
// expectations are counted.
ScriptRunner::ScriptRunner(std::string file, std::vector<Command> commands, Eng::Scene&)
    : file_(std::move(file)), commands_(std::move(commands)), pending_(std::make_shared<Pending>()) {
  for (const Command& c : commands_)
    if (c.op == "expect-log") ++pending_->logWanted[c.text];
  // The listener holds a weak pointer, so it does not keep the store alive, and a call after the
  // runner is gone does nothing.
  std::weak_ptr<Pending> lines = pending_;
  logListener_ = Eng::Log::AddListener([lines](Eng::Log::Level, const std::string& text) {
    if (auto p = lines.lock()) p->OnLog(text);
  });
}

// Lets a caller turn a script down before playing it. The pointer leads into the caller's vector
// and is valid only while that is unchanged.
const ScriptRunner::Command* ScriptRunner::UsesBus(const std::vector<Command>& commands) {
  for (const Command& c : commands)
    if (c.op == "send" || c.op == "expect") return &c;
  return nullptr;
}

ScriptRunner::ScriptRunner(std::string file, std::vector<Command> commands, ProjectUtility::Engine::Core::ApplicationGame& app)
    : file_(std::move(file)), commands_(std::move(commands)), app_(&app), pending_(std::make_shared<Pending>()) {
  // Counted before the recorder and listener are attached, since events that arrive with no count
  // are dropped. Two expectations of the same name give a count of 2.
  for (const Command& c : commands_) {
    if (c.op == "expect") ++pending_->busWanted[*NotificationFromName(c.text)];
    if (c.op == "expect-log") ++pending_->logWanted[c.text];
  }
  Eng::SceneObject& host = app.scene().CreateObject("ScriptRecorder");
  auto& recorder = host.AddComponent<BusRecorder>();
  // What the script needs is stored in Pending through onReceive, so the recorder is told not to
  // keep its own.
  recorder.keep = false;
  std::weak_ptr<Pending> bus = pending_;
  recorder.onReceive = [bus](Notification n, BusRecorder::NotificationParam*) {
    if (auto p = bus.lock()) p->OnBus(n);
  };
  app.controllers.push_back(&recorder);
  std::weak_ptr<Pending> lines = pending_;
  logListener_ = Eng::Log::AddListener([lines](Eng::Log::Level, const std::string& text) {
    if (auto p = lines.lock()) p->OnLog(text);
  });
}

// The recorder stays in the scene and in the controller list; its weak pointer has expired by
// then, so later deliveries have no effect.
ScriptRunner::~ScriptRunner() {
  if (logListener_ >= 0) Eng::Log::RemoveListener(logListener_);
}

// Keeps the number stored no higher than the number still wanted. With two expectations left and
// three arrivals, the first two are stored and the third is dropped.
void ScriptRunner::Pending::OnBus(Notification n) {
  auto wanted = busWanted.find(n);
  if (wanted == busWanted.end() || wanted->second <= 0) return;
  if (std::count(bus.begin(), bus.end(), n) < wanted->second) bus.push_back(n);
}

void ScriptRunner::Pending::OnLog(const std::string& line) {
  for (const auto& entry : logWanted) {
    const std::string& text = entry.first;
    const int k = entry.second;
    // A count falls to 0 once its expectations are met, but the entry stays in the map, so it is
    // passed over here.
    if (k <= 0 || line.find(text) == std::string::npos) continue;
    const auto held = std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    if (held < k) {
      log.push_back(line);
      // One line is stored once, even if it contains several of the wanted texts.
      return;
    }
  }
}

bool ScriptRunner::Pending::TakeBus(Notification n) {
  auto it = std::find(bus.begin(), bus.end(), n);
  if (it == bus.end()) return false;
  bus.erase(it);
  // The count goes down together with the stored event; otherwise OnBus would see room and store
  // one that no expectation will read.
  --busWanted[n];
  return true;
}

// Matches by substring, as OnLog does. The line is removed, so the next expectation needs another
// line.
bool ScriptRunner::Pending::TakeLog(const std::string& text) {
  auto it = std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  if (it == log.end()) return false;
  log.erase(it);
  --logWanted[text];
  return true;
}

// Setting done_ as well is what makes AfterFrame stop; next_ is not moved, so LineInProgress still
// gives the failed line.
void ScriptRunner::Fail(const Command& c, const std::string& message) {
  failed_ = true;
  done_ = true;
  failure_ = file_ + ":" + std::to_string(c.line) + ": " + message;
  Eng::Log::Error("script " + failure_);
}

// Commands that complete at once run in the same frame. The end is noticed in the same call in
// which the last command completes.
bool ScriptRunner::AfterFrame(Eng::Scene& scene) {
  while (!done_) {
    if (next_ >= commands_.size()) {
      done_ = true;
      Eng::Log::Info("script " + file_ + ": done");
      break;
    }
    const Command& c = commands_[next_];
    // False from Run means either waiting or failed; done_ tells them apart, so a failure returns
    // false here and a wait returns true.
    if (!Run(scene, c)) return !done_;  // waiting
    ++next_;
    started_ = false;
  }
  return false;
}

// Called again each frame for the same command until it returns true. `first` marks the opening
// call, where deadlines and counters are set.
bool ScriptRunner::Run(Eng::Scene& scene, const Command& c) {
  auto& input = scene.Service<Eng::Input>();
  // Script pixels count from the top-left, as on a screenshot; the engine's from the bottom-left.
  auto toEngine = [](const Eng::Vec2& p) { return Eng::Vec2(p.x, static_cast<float>(Eng::Screen::height) - p.y); };
  const bool first = !started_;
  started_ = true;

  if (c.op == "wait") {
    if (first) deadline_ = Eng::Time::time + c.number;
    // The small margin lets a clock that has summed frame times to just under the deadline count
    // as having reached it. `wait 0` completes at once.
    return Eng::Time::time + 1e-6 >= deadline_;
  }
  if (c.op == "frames") {
    // Called after each frame: done once N more frames have run.
    if (first) {
      framesLeft_ = c.frames;
      return framesLeft_ <= 0;
    }
    // For N = 3 the opening call stores 3 and waits; the next three calls bring it to 2, 1 and 0,
    // and the last completes. N = 0 completes on the opening call.
    return --framesLeft_ <= 0;
  }
  if (c.op == "press") {
    // On a screen 1920 pixels high, a script y of 100 is fed as 1820.
    input.FeedPointerDown(0, toEngine(c.point), true);
    return true;
  }
  if (c.op == "release") {
    input.FeedPointerUp(0, toEngine(c.point));
    return true;
  }
  if (c.op == "tapcell-press" || c.op == "release-last") {
    const CellToWorld& hook = GetCellToWorld();
    if (!hook) return Fail(c, "tapcell: no board has registered its cell positions"), false;
    auto world = hook(c.cell);
    if (!world)
      return Fail(c, "tapcell: no cell " + std::to_string(c.cell.x) + " " + std::to_string(c.cell.y) + " on this board"),
             false;
    Eng::Camera* camera = Eng::Camera::main();
    if (!camera) return Fail(c, "tapcell: no main camera"), false;
    const Eng::Vec3 screen = camera->WorldToScreenPoint(*world);
    // A point behind the camera can still project to some x and y, so depth has to be tested
    // before they are used.
    if (screen.z <= 0.0f) return Fail(c, "tapcell: the cell is behind the camera"), false;
    // Already in the engine's pixels, so it is fed without toEngine; flipping it would mirror the
    // tap vertically.
    const Eng::Vec2 p(screen.x, screen.y);
    if (c.op == "tapcell-press")
      input.FeedPointerDown(0, p, true);
    else
      input.FeedPointerUp(0, p);
    return true;
  }
  if ((c.op == "send" || c.op == "expect") && !app_) return Fail(c, c.op + " needs the main scene's notifications"), false;
  if (c.op == "send") {
    app_->Notify(*NotificationFromName(c.text));
    return true;
  }
  if (c.op == "expect") {
    // The time runs from when the command is reached, not from the start of the script.
    if (first) deadline_ = Eng::Time::time + c.within;
    // Tried before the deadline test, so an event that arrives in the last frame still counts.
    if (pending_->TakeBus(*NotificationFromName(c.text))) return true;
    if (Eng::Time::time + 1e-6 >= deadline_) Fail(c, "expected " + c.text + " within " + Seconds(c.within) + "; it did not come");
    return false;
  }
  if (c.op == "expect-log") {
    if (first) deadline_ = Eng::Time::time + c.within;
    if (pending_->TakeLog(c.text)) return true;
    if (Eng::Time::time + 1e-6 >= deadline_)
      Fail(c, "expected a log line with \"" + c.text + "\" within " + Seconds(c.within));
    return false;
  }
  if (c.op == "screenshot") {
    if (first) {
      screenshotState_ = std::make_shared<int>(0);
      // The renderer's callback may come after the runner is gone; the weak pointer then makes it
      // do nothing.
      std::weak_ptr<int> state = screenshotState_;
      scene.Service<Eng::Renderer>().RequestScreenshot(c.text, [state](bool ok) {
        if (auto s = state.lock()) *s = ok ? 1 : -1;
      });
    }
    // Holds the script until the callback has reported. There is no deadline here.
    if (*screenshotState_ == 0) return false;
    if (*screenshotState_ < 0) Fail(c, "screenshot " + c.text + " could not be written");
    return *screenshotState_ > 0;
  }
  // Parse does not produce such a command; this catches lists put together by other means.
  Fail(c, "unknown command");
  return false;
}

}  // namespace Vantrel::App
