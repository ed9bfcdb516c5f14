#include "scene/bind/SceneBind.h"

#include "engine/core/SceneFile.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "engine/world/WorldComponentTypes.h"
#include "scene/BezierCurve.h"
#include "scene/BezierPoint.h"
#include "scene/SceneComponentTypes.h"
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

}  // namespace
