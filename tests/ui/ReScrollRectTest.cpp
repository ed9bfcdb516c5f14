#include "ui/ReScrollRect.h"

#include "tests/support/EngineFixture.h"
#include "tests/support/ScrollView.h"
#include "tests/ui/UIScript.h"

#include <string>
#include <vector>

namespace {

using namespace engine;
using View = testing_support::BasicScrollView<ReScrollRect>;

class ReScrollRectTest : public testing_support::EngineFixture {
 protected:
  ReScrollRectTest() : view_(E(), {400, 400}, {400, 1400}) {
    r_ = view_.scroll;
    r_->horizontal = false;
    r_->OnPointerDown = [this] { Add("down"); };
    r_->OnPointerDownWithParam = [this](const PointerEventData& d) { Add("down+", d); };
    r_->OnPointerDrag = [this] { Add("drag"); };
    r_->OnPointerDragWithParam = [this](const PointerEventData& d) { Add("drag+", d); };
    r_->OnPointerUp = [this] { Add("up"); };
    r_->OnPointerUpWithParam = [this](const PointerEventData& d) { Add("up+", d); };
    r_->OnExit = [this] { Add("exit"); };
    r_->OnExitWithParam = [this](const PointerEventData& d) { Add("exit+", d); };
    Step();
  }
  void Add(const char* what, const PointerEventData* d = nullptr) {
    events_.push_back(what);
    if (d) contentY_.push_back(view_.content->anchoredPosition().y);
  }
  void Add(const char* what, const PointerEventData& d) { Add(what, &d); }
  static Vector2 Screen(Vector2 p) { return View::Screen(p); }

  View view_;
  ReScrollRect* r_;
  std::vector<std::string> events_;
  std::vector<float> contentY_;
};

// Guards the report order (base handling first, plain before the one with the event) and that a tap
// reports no drag at all.
TEST_F(ReScrollRectTest, DragReportsInOrderTapReportsNothing) {
  view_.input->PointerDown(0, Screen({0, 0}));
  view_.input->PointerUp(0, Screen({0, 0}));
  Step();
  EXPECT_EQ(events_, (std::vector<std::string>{"exit", "exit+"}));  // a lifted touch leaves the view
  events_.clear();
  contentY_.clear();

  view_.input->PointerDown(0, Screen({0, 0}));
  view_.input->PointerMove(0, Screen({0, 20}));
  view_.input->PointerMove(0, Screen({0, 70}));
  Step();
  view_.input->PointerUp(0, Screen({0, 70}));
  Step();
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "down+", "drag", "drag+", "drag", "drag+", "up", "up+", "exit",
                                               "exit+"}));
  // The second drag report already sees the content moved by that event.
  ASSERT_GE(contentY_.size(), 3u);
  EXPECT_NEAR(contentY_[2], 50, 1e-3);
}

// Guards the exit report for a hovering mouse that leaves without dragging, and unset callbacks being skipped.
TEST_F(ReScrollRectTest, MouseLeavingReportsExit) {
  r_->OnPointerDownWithParam = nullptr;
  view_.input->PointerMove(-1, Screen({0, 0}));
  Step();
  view_.input->PointerMove(-1, Screen({500, 0}));
  Step();
  EXPECT_EQ(events_, (std::vector<std::string>{"exit", "exit+"}));
}

// Guards the script side: fields take plain functions and Delegate(fn, self), the types wrap functions, and
// the event arrives as a table.
TEST_F(ReScrollRectTest, ScriptCallbacks) {
  UIScript ui;
  ui.SetGlobal("sr", r_);
  ui.Run(R"(
    log = {}
    local owner = {name = "panel"}
    sr.OnPointerDown = function() log[#log + 1] = "down" end
    sr.OnPointerDownWithParam = Delegate(function(self, e) log[#log + 1] = self.name .. ":" .. e.position.y end, owner)
    sr.OnExit = ReScrollRect.OnScrollExit(function() log[#log + 1] = "exit" end)
    sr.OnExitWithParam = nil
    sr.OnPointerDrag = nil
    sr.OnPointerDragWithParam = nil
    sr.OnPointerUp = nil
    sr.OnPointerUpWithParam = nil
    sr:OnBeginDrag({position = {x = 667, y = 400}})
    sr:OnPointerExit({})
    result = table.concat(log, ",")
  )");
  EXPECT_EQ(ui.String("result"), "down,panel:400,exit");
}

// Guards the callback types' optional owner table: a function wrapped together with a table receives the
// table first; wrapped alone, it receives the frame's arguments only.
TEST_F(ReScrollRectTest, CallbackTypesTakeAnOwnerTable) {
  UIScript ui;
  ui.SetGlobal("sr", r_);
  ui.Run(R"(
    log = {}
    local owner = {name = "panel"}
    sr.OnExit = ReScrollRect.OnScrollExit(function(self) log[#log + 1] = self.name end, owner)
    sr.OnExitWithParam = ReScrollRect.OnScrollExitWithParam(function(self, e)
      log[#log + 1] = self.name .. ":" .. e.position.x
    end, owner)
    sr.OnPointerUp = ReScrollRect.OnScrollEndDrag(function(...) log[#log + 1] = "up" .. select("#", ...) end)
    sr:OnPointerExit({position = {x = 3, y = 0}})
    sr.OnPointerUp()
    result = table.concat(log, ",")
  )");
  EXPECT_EQ(ui.String("result"), "panel,panel:3,up0");
}

}  // namespace
