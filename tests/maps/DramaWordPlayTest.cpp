#include "maps/DramaWordPlay.h"

#include "engine/canvas/UIString.h"
#include "tests/maps/StoryFixture.h"
#include "ui/TextPic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A typed line on a TextPic, with the script's finished function counting its calls.
class DramaWordPlayTest : public testing_support::StoryFixture {
 protected:
  void SetUp() override {
    StartStory({});
    engine::GameObject* node = E().CreateObject("Line");
    text_ = node->AddComponent<TextPic>();
    play_ = node->AddComponent<DramaWordPlay>();
    engine::script::Push(lua_->lua->L(), play_);
    lua_setglobal(lua_->lua->L(), "play");
    Run("finished = 0; play.onPlayFinishedLua = function() finished = finished + 1 end");
  }
  int Finished() { return std::stoi(Global("finished")); }
  // Runs frames of 0.01 s up to `t` seconds since the start, recording the text at each change.
  void RunTo(double t) {
    while (now_ + 0.005 < t) {
      Step(0.01);
      now_ += 0.01;
      if (text_->text() != last_) {
        last_ = text_->text();
        changes_.push_back(std::to_string(static_cast<int>(now_ * 100 + 0.5)) + ":" + last_);
      }
      if (Finished() != finished_) {
        finished_ = Finished();
        changes_.push_back(std::to_string(static_cast<int>(now_ * 100 + 0.5)) + ":finished");
      }
    }
  }

  TextPic* text_ = nullptr;
  DramaWordPlay* play_ = nullptr;
  double now_ = 0;
  std::string last_;
  int finished_ = 0;
  std::vector<std::string> changes_;  // "centiseconds:text"
};

// One unit per 1/speed after 0.1 s, and the finished call CallFinishedTime after the last one (each seen in
// the first 0.01 s frame after it is due, or the one after: the timers count whole frames).
TEST_F(DramaWordPlayTest, TypesAtSpeedThenCallsFinished) {
  Run("play:PlayDrama('abc', 10)");
  RunTo(1.2);
  const struct {
    const char* what;
    int due;  // centiseconds
  } expected[] = {{"a", 10}, {"ab", 20}, {"abc", 30}, {"finished", 80}};
  ASSERT_EQ(changes_.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    size_t colon = changes_[i].find(':');
    int at = std::stoi(changes_[i].substr(0, colon));
    EXPECT_EQ(changes_[i].substr(colon + 1), expected[i].what);
    EXPECT_GE(at, expected[i].due) << changes_[i];
    EXPECT_LE(at, expected[i].due + 2) << changes_[i];
  }
}

// Cutting the typing short shows the line at once and still calls once; a second cut during the wait of a
// line that ended normally starts a second wait.
TEST_F(DramaWordPlayTest, ShowAllTextWhileTypingAndDuringTheWait) {
  text_->SetText("old ");
  Run("play:PlayDrama('hello', 10)");
  RunTo(0.25);
  EXPECT_EQ(text_->text(), "old he");
  play_->ShowAllText();
  EXPECT_EQ(text_->text(), "hello");
  RunTo(2);
  EXPECT_EQ(Finished(), 1);
  EXPECT_FALSE(play_->IsShowAll());

  Run("play:PlayDrama('xy', 10)");
  RunTo(2.25);  // typed at 2.1 and 2.2
  play_->ShowAllText();
  RunTo(4);
  EXPECT_EQ(Finished(), 3);
}

// Without a finished function the shown-all mark stays, so later cuts do nothing, also for later lines.
TEST_F(DramaWordPlayTest, WithoutAFinishedFunctionLaterCutsDoNothing) {
  Run("play.onPlayFinishedLua = nil");
  Run("play:PlayDrama('abc', 10)");
  RunTo(0.15);
  play_->ShowAllText();
  RunTo(1);
  EXPECT_TRUE(play_->IsShowAll());
  text_->SetText("");
  Run("play:PlayDrama('defg', 10)");
  RunTo(1.15);
  play_->ShowAllText();
  EXPECT_EQ(text_->text(), "d");
  RunTo(2);
  EXPECT_EQ(text_->text(), "defg");
}

// A character outside the basic plane is two code units: the first step shows its lead half alone.
TEST_F(DramaWordPlayTest, SurrogatePairTakesTwoSteps) {
  Run("play:PlayDrama('a\xF0\x9F\x98\x80', 10)");
  RunTo(0.25);
  EXPECT_EQ(text_->text16(), (std::u16string{u'a', char16_t(0xD83D)}));
  RunTo(0.35);
  EXPECT_EQ(text_->text(), "a\xF0\x9F\x98\x80");
  RunTo(1);
  EXPECT_EQ(Finished(), 1);
}

// A new line while one types restarts typing after the partial old one; the old line never finishes.
TEST_F(DramaWordPlayTest, NewLineWhileTypingAppends) {
  Run("play:PlayDrama('abc', 10)");
  RunTo(0.15);
  Run("play:PlayDrama('XY', 10)");
  RunTo(0.45);
  EXPECT_EQ(text_->text(), "aXY");
  RunTo(0.7);
  EXPECT_EQ(Finished(), 0);
  RunTo(1);
  EXPECT_EQ(Finished(), 1);
  EXPECT_EQ(play_->speed, 10);
}

// A speed of 0 or below has no positive interval: the line shows at once and the finished call follows.
// A long frame spanning several intervals types each unit once, never the line again.
TEST_F(DramaWordPlayTest, ZeroSpeedShowsTheLineAndLongFramesCatchUp) {
  for (int speed : {0, -3}) {
    text_->SetText("");
    Run("play:PlayDrama('abc', " + std::to_string(speed) + ")");
    EXPECT_EQ(text_->text(), "abc");
    RunTo(now_ + 0.6);
  }
  EXPECT_EQ(Finished(), 2);

  text_->SetText("");
  Run("play:PlayDrama('abcd', 100)");
  Step(0.01);
  Step(0.5);  // the delay ends in this frame
  Step(0.5);  // the first unit
  Step(0.5);  // every other unit falls into this one frame
  EXPECT_EQ(text_->text(), "abcd");
}

}  // namespace
