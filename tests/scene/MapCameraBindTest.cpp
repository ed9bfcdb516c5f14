#include "scene/bind/SceneBind.h"

#include "engine/core/SceneFile.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "engine/world/WorldComponentTypes.h"
#include "scene/BezierCurve.h"
#include "scene/BezierPoint.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfigObj.h"
#include "scene/SceneComponentTypes.h"
#include "tests/scene/MapCameraFixture.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Vector3;

class MapCameraBindTest : public testing_support::EngineFixture {
 protected:
  MapCameraBindTest() {
    engine::RegisterWorldComponentTypes();
    RegisterSceneComponentTypes();
    lua_.Start();
    engine::script::BindEngineClasses(lua_.L());
    BindScene(lua_.L());
  }
  engine::GameObject* Build(const char* description) {
    return engine::SceneFile::BuildObject(E(), nlohmann::json::parse(description), nullptr);
  }
  std::string Global(const char* name) {
    lua_getglobal(lua_.L(), name);
    std::string text = lua_tostring(lua_.L(), -1) ? lua_tostring(lua_.L(), -1) : "nil";
    lua_pop(lua_.L(), 1);
    return text;
  }
  engine::LuaState lua_;
};

// Guards a path placed in a scene file: its points join the curve in order with their saved handles kept
// as saved (a connected point's pair is not mirrored again), and scripts sample it and edit it.
TEST_F(MapCameraBindTest, ScenePathsAndTheirScriptSurface) {
  engine::GameObject* root = Build(R"({"name": "path", "components": [{"type": "BezierCurve", "resolution": 10}],
    "children": [
      {"name": "a", "position": [0, 0, 0], "components": [{"type": "BezierPoint", "handle2": [0, 0, 1],
                                                            "handle1": [0, 2, 0], "direction": [1, 0, 0]}]},
      {"name": "b", "position": [0, 0, 10], "components": [{"type": "BezierPoint", "handleStyle": "None"}]}]})");
  ASSERT_NE(root, nullptr);
  auto* curve = root->GetComponent<BezierCurve>();
  ASSERT_EQ(curve->pointCount(), 2);
  EXPECT_EQ((*curve)[0]->handle1(), Vector3(0, 2, 0));
  EXPECT_EQ((*curve)[0]->handle2(), Vector3(0, 0, 1));
  EXPECT_EQ((*curve)[1]->handleStyle, BezierPoint::HandleStyle::None);

  engine::script::Push(lua_.L(), curve);
  lua_setglobal(lua_.L(), "curve");
  lua_.DoString(R"(
    local at, dir = curve:GetPointAt(1)
    ends = at.z .. "," .. dir.x
    local found, pt = curve:TryGetPointByIndex(1)
    pt.handle1 = {x = 0, y = 1, z = 0}
    style = tostring(pt.handleStyle == BezierPoint.HandleStyle.Broken)
    curve:ClearPoint()
    curve:AddPointAt({x = 0, y = 0, z = 0}, true)
    curve:AddPointAt({x = 3, y = 4, z = 0}, true)
    length = string.format("%.3f", curve.length) .. "," .. curve.pointCount .. "," .. curve.lastPt.gameObject.name
  )",
                "test");
  EXPECT_EQ(Global("ends"), "10,0");
  EXPECT_EQ(Global("style"), "true");
  EXPECT_EQ(Global("length"), "5.000,2,Point_01");
}

// Guards follow-camera settings placed in a scene file: the holder reads its setting and builds its path,
// and a malformed path point refuses the whole list (pairs would shift) with a warning.
TEST_F(MapCameraBindTest, SceneSettingsAndPaths) {
  engine::GameObject* node = Build(R"({"name": "PlayerCam", "components": [{"type": "HeadLookCameraConfigObj",
    "config": {"type": "Player", "fov": 50, "yaw": 20, "lookOffset": [0, 1.5, 0], "hasCurve": true,
               "curvePoints": [[0, 0, 0], [0, 3, 4], [0, -3, -18], [0, 0, 2], [0, 0, -30], [0, -2, 0]]}},
    {"type": "HeadLookCamera", "useCameraBlock": true}]})");
  ASSERT_NE(node, nullptr);
  auto* holder = node->GetComponent<HeadLookCameraConfigObj>();
  EXPECT_EQ(holder->m_Config->m_Name, "PlayerCam");
  EXPECT_EQ(holder->m_Config->m_HeadLookCameraType, HeadLookCameraType::Player);
  EXPECT_EQ(holder->m_Config->m_CameraFOV, 50.f);
  EXPECT_EQ(holder->m_Config->m_CameraLookOffset, Vector3(0, 1.5f, 0));
  EXPECT_EQ(holder->m_Config->CurvePoints.size(), 6u);
  ASSERT_NE(holder->Curve(), nullptr);
  EXPECT_EQ(holder->Curve()->pointCount(), 3);
  EXPECT_TRUE(node->GetComponent<HeadLookCamera>()->IsUseCameraBlock);

  engine::GameObject* bad = Build(R"({"name": "Bad", "components": [{"type": "HeadLookCameraConfigObj",
    "config": {"curvePoints": [[0, 0, 0], "x"]}}]})");
  ASSERT_NE(bad, nullptr);
  EXPECT_TRUE(bad->GetComponent<HeadLookCameraConfigObj>()->m_Config->CurvePoints.empty());
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "malformed curve point"), 1);
}

}  // namespace

namespace {

class FollowCameraBindTest : public testing_support::MapCameraFixture {
 protected:
  void SetUp() override {
    MapCameraFixture::SetUp();
    lua_.Start();
    engine::script::BindEngineClasses(lua_.L());
    BindScene(lua_.L());
  }
  engine::LuaState lua_;
};

// Guards settings made by scripts: a setting handed to the follow camera stays alive after the script drops
// it (shared, not owned by the handle alone), a copy takes only the copied fields, and the shared zoom,
// the holder's setting and the map control are reachable.
TEST_F(FollowCameraBindTest, ScriptSettingsAreSharedWithTheCamera) {
  engine::script::Push(lua_.L(), follow_);
  lua_setglobal(lua_.L(), "follow");
  engine::script::Push(lua_.L(), player_);
  lua_setglobal(lua_.L(), "player");
  engine::script::Push(lua_.L(), holder_);
  lua_setglobal(lua_.L(), "holder");
  lua_.DoString(R"(
    local point = HeadLookCameraConfig()
    point.m_HeadLookCameraType = HeadLookCameraType.Point
    point.m_CameraFOV = 33
    point.m_Level = 4
    local copy = HeadLookCameraConfig(point)
    copied = copy.m_CameraFOV .. "," .. copy.m_Level
    follow:SetTarget(player, point, false)
    point = nil
    copy = nil
    collectgarbage()
    collectgarbage()
    HeadLookCamera.Patch_DistancePect = 70
    holder.m_Config.m_CameraSpeed = 6
    local map = MapCameraCtrl()
    map:InitSceneBound({1, 2, 3, 4})
  )",
                "test");
  lua_getglobal(lua_.L(), "copied");
  EXPECT_STREQ(lua_tostring(lua_.L(), -1), "33,0");
  lua_pop(lua_.L(), 1);
  ASSERT_NE(follow_->NowTargetConfig(), nullptr);
  EXPECT_EQ(follow_->NowTargetConfig()->m_CameraFOV, 33.f);
  EXPECT_EQ(HeadLookCamera::Patch_DistancePect(), 70.f);
  EXPECT_EQ(PlayerSetting().m_CameraSpeed, 6.f);
}

// Guards the holder's setting as a writable field: a script's setting replaces it, and nil (which would
// leave the holder without one) is refused with a script error while the old setting stays.
TEST_F(FollowCameraBindTest, ScriptsReplaceTheHoldersSetting) {
  engine::script::Push(lua_.L(), holder_);
  lua_setglobal(lua_.L(), "holder");
  lua_.DoString(R"(
    local area = HeadLookCameraConfig()
    area.m_Level = 9
    holder.m_Config = area
    refused = not pcall(function() holder.m_Config = nil end)
  )",
                "test");
  lua_getglobal(lua_.L(), "refused");
  EXPECT_TRUE(lua_toboolean(lua_.L(), -1));
  lua_pop(lua_.L(), 1);
  ASSERT_NE(holder_->m_Config, nullptr);
  EXPECT_EQ(holder_->m_Config->m_Level, 9);
}

}  // namespace
