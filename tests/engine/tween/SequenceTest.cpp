/*
 * Plays sequences frame by frame and checks which callbacks ran, on which frame, and what values
 * the tweens left. A test builds a timeline from tweens, intervals and callbacks, advances it with
 * Frames, and compares the log or the values. The expected numbers rest on 60 frames per second,
 * so a piece ending at 0.5 s reports frame 30. Timelines have to be built before the first frame
 * runs, as a running sequence takes no more pieces.
 */
#include <gtest/gtest.h>

#include <string>

#include "TweenFixture.h"

using namespace Eng;
using TweenTesting::TweenFixture;

namespace {

class SequenceTest : public TweenFixture {
 protected:
  // The text is copied into the callback, while the frame number is read when the callback runs,
  // not when it is made.
  std::function<void()> Note(const std::string& what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(Time::frameCount)); };
  }
};

TEST_F(SequenceTest, PiecesPlayInTimelineOrderWithIntervalsAndCallbacks) {
  // With a linear ease, b is exactly halfway at frame 60: it started at 0.75 s and has run 0.25 s
  // of its 0.5 s.
  TweenManager::defaultEase = Ease::Linear;
  float a = 0, b = 0, c = 0;
  Sequence s = tweens().NewSequence();
  s.AppendCallback(Note("begin"))
      .Append(FloatTo(a, 1.0f, 0.5f).OnComplete(Note("a")))  // 0 .. 0.5
      .AppendInterval(0.25f)                                  // .. 0.75
      .AppendCallback(Note("after pause"))                    // 0.75
      .Append(FloatTo(b, 1.0f, 0.5f).OnComplete(Note("b")))  // 0.75 .. 1.25
      .Join(FloatTo(c, 1.0f, 0.25f).OnComplete(Note("c")))   // 0.75 .. 1.0
      .InsertCallback(0.1f, Note("inserted"));
  s.OnComplete(Note("sequence"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
  Frames(60);
  EXPECT_NEAR(b, 0.5f, 1e-3f);
  EXPECT_EQ(c, 1.0f);
  Frames(20);
  // The callback at time 0 fires on frame 1, the first one played. On frame 75 the child's
  // callback comes before that of the sequence.
  EXPECT_EQ(log, (std::vector<std::string>{"begin@1", "inserted@6", "a@30", "after pause@45", "c@60", "b@75",
                                           "sequence@75"}));
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(SequenceTest, ALaterStepStartsFromWhereTheEarlierOneLeftTheValue) {
  // Scale up with an overshooting curve, hold, shrink: the shape of a reaction pop.
  auto& obj = scene.CreateObject("emoji");
  Transform& t = obj.transform();
  t.SetLocalScale(Vec3(0.9f));
  Vec3 atShrinkStart(0.0f);
  Sequence s = tweens().NewSequence();
  s.Append(Tweens::Scale(t, 1.3f, 0.5f).SetEase(Ease::OutElastic))
      .AppendInterval(0.5f)
      .AppendCallback([&] { atShrinkStart = t.localScale(); })
      .Append(Tweens::Scale(t, 0.9f, 0.2f))
      .AppendInterval(0.5f)
      .AppendCallback([&obj] { obj.SetActive(false); });
  // Frame 60 is 1.0 s, where the hold ends and the shrink starts. The shrink ends at 1.2 s, frame
  // 72, and the object is hidden at 1.7 s, frame 102.
  Frames(60);
  // Compared exactly: a finished tween must leave its end value, and the callback must run before
  // the shrink changes it.
  EXPECT_EQ(atShrinkStart, Vec3(1.3f));
  Frames(12);
  EXPECT_EQ(t.localScale(), Vec3(0.9f));
  EXPECT_TRUE(obj.activeSelf());
  Frames(30);
  EXPECT_FALSE(obj.activeSelf());
}

// The final order is 0.1 s of interval, 0.1 s of delay, b for 0.1 s and a for 0.2 s. So b ends at
// 0.3 s, frame 18, and a at 0.5 s, frame 30.
TEST_F(SequenceTest, PrependMovesEverythingLaterAndADelayedChildKeepsItsDelay) {
  float a = 0, b = 0;
  Sequence s = tweens().NewSequence();
  s.Append(FloatTo(a, 1.0f, 0.2f).OnComplete(Note("a")))
      .Prepend(FloatTo(b, 1.0f, 0.1f).SetDelay(0.1f).OnComplete(Note("b")))  // 0.1 + 0.1
      .PrependInterval(0.1f);
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
  Frames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"b@18", "a@30"}));
}

TEST_F(SequenceTest, TheSequenceOwnsItsTweens) {
  // Only the address matters, as the target by which the tween can be looked up.
  const int id = 0;
  float a = 0, b = 0;
  Tween ta = tweens().To<float>([&a] { return a; }, [&a](const float& x) { a = x; }, 1.0f, 0.5f, {}, &id);
  Tween tb = FloatTo(b, 1.0f, 0.5f);
  Sequence s = tweens().NewSequence();
  s.Append(ta).Append(tb);
  EXPECT_EQ(tweens().ActiveCount(), 1) << "the children count as part of their sequence";
  // Lookup by target passes over children, so killing by target cannot tear a piece out of a
  // sequence.
  EXPECT_FALSE(tweens().IsTweening(&id));
  EXPECT_EQ(tweens().KillTweensOf(&id), 0);
  ta.Pause();  // the sequence decides when its tweens run
  Frames(10);
  EXPECT_GT(a, 0.0f);
  EXPECT_TRUE(ta.IsActive());

  float late = 0;
  // The refused tween plays by itself for 1 s and is over within the 60 frames below, which is why
  // the last count can be 0.
  s.Append(FloatTo(late, 5.0f, 1.0f));  // too late: the sequence is running
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);

  // Killing does not complete: a stays where it was, and b, whose turn had not come, stays at 0.
  s.Kill();
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
  const float aWhenKilled = a;
  Frames(60);
  EXPECT_EQ(a, aWhenKilled);
  EXPECT_EQ(b, 0.0f);
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

// The second sequence refuses a tween that the first already owns, refuses itself, and later
// refuses a tween that has begun to play. Its length stays 0 each time.
TEST_F(SequenceTest, ATweenCannotJoinTwiceOrAfterItHasStarted) {
  float a = 0, b = 0;
  Tween ta = FloatTo(a, 1.0f, 0.5f);
  Sequence s1 = tweens().NewSequence();
  Sequence s2 = tweens().NewSequence();
  s1.Append(ta);
  s2.Append(ta);
  s2.Append(s2);
  EXPECT_FLOAT_EQ(s1.Duration(), 0.5f);
  EXPECT_FLOAT_EQ(s2.Duration(), 0.0f);
  Tween tb = FloatTo(b, 1.0f, 0.5f);
  // Two frames are enough for the tween to start, after which it can no longer be added.
  Frames(2);
  s2.Append(tb);
  EXPECT_FLOAT_EQ(s2.Duration(), 0.0f);
  EXPECT_TRUE(tb.IsActive()) << "a refused tween keeps running on its own";
}

// Both lost children keep their 0.25 s slots, so the last tween still runs from 0.5 s to 0.75 s
// and ends on frame 45. The destroyed object's tween does not report completion, and the killed
// one never brings the value to 9.
TEST_F(SequenceTest, SkippingAKilledOrOrphanedChildKeepsTheRestOnTime) {
  auto& doomed = scene.CreateObject("doomed");
  float a = 0;
  Sequence s = tweens().NewSequence();
  Tween extra = FloatTo(a, 9.0f, 0.25f);
  s.Append(Tweens::Move(doomed.transform(), Vec3(1, 0, 0), 0.25f).OnComplete(Note("doomed")))
      .Append(extra)
      .Append(FloatTo(a, 1.0f, 0.25f).OnComplete(Note("a")));
  s.OnComplete(Note("sequence"));
  extra.Kill();
  Frames(5);
  scene.DestroyImmediate(doomed);
  Frames(45);
  EXPECT_EQ(log, (std::vector<std::string>{"a@45", "sequence@45"}));
  EXPECT_EQ(a, 1.0f);
}

TEST_F(SequenceTest, ASequenceBoundToATargetStopsWhenTheTargetGoes) {
  auto& view = scene.CreateObject("view");
  // The life token ends the sequence along with the object, while the address is what IsTweening
  // looks for.
  Sequence s = tweens().NewSequence(view.LifeToken(), &view);
  SceneObject* raw = &view;
  s.AppendInterval(0.5f).AppendCallback([raw] { raw->SetActive(false); });
  EXPECT_TRUE(tweens().IsTweening(&view));
  Frames(10);
  scene.DestroyImmediate(view);
  Frames(60);  // the callback would touch a destroyed object
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(tweens().ActiveCount(), 0);
}

TEST_F(SequenceTest, LoopingSequencesReplayTheirCallbacks) {
  TweenManager::defaultEase = Ease::Linear;
  float v = 0;
  int starts = 0, middles = 0;
  Sequence s = tweens().NewSequence();
  s.AppendCallback([&] { ++starts; })
      .Append(FloatTo(v, 1.0f, 0.25f))
      .AppendCallback([&] { ++middles; })
      .Append(FloatTo(v, 2.0f, 0.25f));
  s.SetLoops(3, LoopType::Restart);
  // A loop lasts 0.5 s, or 30 frames, so frame 45 is 0.25 s into the second loop. The middle
  // callback sits exactly there and has already fired twice.
  Frames(45);  // halfway through the second loop
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(middles, 2);
  EXPECT_NEAR(v, 1.0f, 1e-3f);
  Frames(45);
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(middles, 3);
  EXPECT_EQ(v, 2.0f);
  EXPECT_FALSE(s.IsActive());

  // Back and forth: the second pass runs the timeline backwards to the start values.
  float w = 0;
  Sequence y = tweens().NewSequence();
  y.Append(FloatTo(w, 1.0f, 0.25f)).Append(FloatTo(w, 3.0f, 0.25f));
  y.SetLoops(2, LoopType::Yoyo);
  // The forward pass ends at 3 on frame 30. The way back passes 1 on frame 45 and reaches 0 on
  // frame 60.
  Frames(30);
  EXPECT_EQ(w, 3.0f);
  Frames(15);
  EXPECT_NEAR(w, 1.0f, 1e-3f);
  Frames(15);
  EXPECT_EQ(w, 0.0f);
}

TEST_F(SequenceTest, CompletingASequenceRunsWhatIsLeftInOrder) {
  float a = 0, b = 0;
  Sequence s = tweens().NewSequence();
  s.Append(FloatTo(a, 1.0f, 0.5f).OnComplete(Note("a")))
      .AppendCallback(Note("between"))
      .Append(FloatTo(b, 2.0f, 0.5f).OnComplete(Note("b")));
  s.OnComplete(Note("sequence"));
  Frames(10);
  // The first tween is only a third done. All that remains runs inside this call, so every entry
  // carries frame 10.
  s.Complete();
  EXPECT_EQ(log, (std::vector<std::string>{"a@10", "between@10", "b@10", "sequence@10"}));
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 2.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ACallbackThatKillsItsOwnSequenceStopsTheRest) {
  float a = 0;
  Sequence s = tweens().NewSequence();
  s.AppendInterval(0.1f)
      .AppendCallback([&] {
        log.push_back("kill");
        // The next callback is due at the same 0.1 s, so the sequence must notice the kill between
        // two callbacks of one frame.
        s.Kill();
      })
      .AppendCallback(Note("after"))
      .Append(FloatTo(a, 1.0f, 0.2f));
  Frames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"kill"}));
  EXPECT_EQ(a, 0.0f);
}

// The inner sequence fills 0.25 s to 0.5 s of the outer one. Its closing callback fires on frame
// 30, and b follows until frame 45.
TEST_F(SequenceTest, NestedSequencesPlayAsOnePiece) {
  float a = 0, b = 0;
  Sequence inner = tweens().NewSequence();
  inner.Append(FloatTo(a, 1.0f, 0.25f)).AppendCallback(Note("inner"));
  Sequence outer = tweens().NewSequence();
  outer.AppendInterval(0.25f).Append(inner).Append(FloatTo(b, 1.0f, 0.25f).OnComplete(Note("b")));
  Frames(45);
  EXPECT_EQ(log, (std::vector<std::string>{"inner@30", "b@45"}));
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
}

}  // namespace

namespace {

// Lengths that floats cannot hold exactly: a callback at the very end must still fire once.
TEST_F(SequenceTest, ACallbackAtTheVeryEndFiresOnce) {
  for (float piece : {0.3f, 0.7f, 1.1f, 0.35f}) {
    SCOPED_TRACE(piece);
    float a = 0, b = 0;
    int fired = 0;
    Sequence s = tweens().NewSequence();
    s.Append(FloatTo(a, 1.0f, piece)).AppendInterval(piece).Append(FloatTo(b, 1.0f, piece));
    // The callback sits at the sum of four float lengths, which may differ by rounding from the
    // time added up frame by frame.
    s.AppendInterval(piece).AppendCallback([&] { ++fired; });
    // For 0.3 this gives 72 + 10 = 82 frames. The extra ten absorb the truncation and would also
    // expose a second firing.
    Frames(static_cast<int>(piece * 4 * 60) + 10);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(s.IsActive());
  }
}

}  // namespace
