#pragma once
// How much of the window's pixels the 3D scene is drawn at (the interface is always drawn
// at the full size). On a fill-bound device the scene's pixels are most of a frame's cost,
// so the scale follows the frames' own measured times: a run of frames over the target's
// time makes the scene smaller at once, by about the ratio the pixels' cost needs; a run
// with room to spare grows it back a step at a time, only when the step is expected to fit.
// A fixed scale never moves (pictures that must come out the same every run use one).
#include <vector>

namespace Eng {

class RenderScale {
 public:
  static constexpr float kMin = 0.5f;        // smallest chosen scale (a quarter of the pixels)
  static constexpr float kStep = 0.125f;     // chosen scales are whole steps
  static constexpr float kLowestFixed = 0.25f;
  static constexpr int kFramesPerJudgement = 30;
  // A frame this long is a stall (loading, a pause, the window dragged), not the frame rate.
  static constexpr double kStallSeconds = 0.25;

  // `fixed` in [kLowestFixed, 1] keeps that scale; 0 lets the frame times choose.
  explicit RenderScale(float fixed = 0.0f);

  bool automatic() const { return fixed_ <= 0.0f; }
  float scale() const { return scale_; }

  // One frame took `seconds` of wall time; the aim is `targetSeconds` a frame (0 or less:
  // no aim, the scale stays). True when the scale changed with this frame.
  bool AddFrame(double seconds, double targetSeconds);

 private:
  float fixed_;
  float scale_;
  std::vector<double> frames_;  // the frames since the last judgement
};

}  // namespace Eng
