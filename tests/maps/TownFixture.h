/*
 * Builds a small town from JSON, drives it with simulated touches and records what it reports to
 * scripts. SetUp registers the component types and defines Lua callbacks that write each call as
 * one line of text. BuildTown must run before SetCallbacks, CreateOwn or Find, because it sets the
 * `town_` they use. After SetCallbacks has handed the Lua functions to the town, a test taps and
 * compares the lines from Calls with the text it expects.
 */
#pragma once

#include "engine/core/SceneFile.h"
#include "engine/gestures/Gestra.h"
#include "engine/input/Input.h"
#include "engine/script/LuaRef.h"
#include "frame/DelayLuaFun.h"
#include "maps/GameTownSceneControl.h"
#include "maps/TownComponentTypes.h"
#include "scene/MapCameraComponentTypes.h"
#include "scene/SceneComponentTypes.h"
#include "tests/maps/TouchSteps.h"
#include "tests/scene/DollFixture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace testing_support {

// A small town on the fixture's floor: the town control with its follow camera and player setting on the
// object "Town"; the points PF_Born (0, 0, -6), PF_Arena (a point setting at (0, 0.5, 0) with a collider and
// an action delay), AF_Arena and AF_Island (nested area triggers of levels 1 and 3 round (8, 0, 0)), the NPC
// stands Npc_1 and Npc_6, the home door Other_Door with its obstacle, Other_Born0 (0, 0, -10) and
// Other_BornPet; a ground collider, the door's and the camera rig's animators, and a camera looking straight
// down on the origin. The script functions of `callbacks` log every call into the table `calls`.
class TownFixture : public DollFixture {
 protected:
  // DoorOpen leads from Default to the opening state and DoorClose from there to Closing, which
  // returns to Default by itself when its 0.5 s are over. The text is pasted into kTown, so it has
  // to stay a complete JSON object.
  static constexpr const char* kDoor = R"({"name": "Door",
    "parameters": {"DoorOpen": false, "DoorClose": false},
    "states": [{"name": "Default"}, {"name": "DoorOpen", "length": 0.5}, {"name": "Closing", "length": 0.5}],
    "transitions": [{"from": "Default", "to": "DoorOpen", "when": {"DoorOpen": true}},
                    {"from": "DoorOpen", "to": "Closing", "when": {"DoorClose": true}},
                    {"from": "Closing", "to": "Default", "exitTime": true}]})";
  // Goes to the town control as m_RuntimeAnimatorController, while the CameraRig object's own
  // animator starts with kFirstVisit. Both have the same shape: IsPlay true enters the camera
  // state, and only IsPlay false leaves it.
  static constexpr const char* kRig = R"({"name": "LeaveHome", "parameters": {"IsPlay": false},
    "states": [{"name": "Idle"}, {"name": "Camera_03", "length": 4}],
    "transitions": [{"from": "Idle", "to": "Camera_03", "when": {"IsPlay": true}},
                    {"from": "Camera_03", "to": "Idle", "when": {"IsPlay": false}}]})";
  static constexpr const char* kFirstVisit = R"({"name": "FirstVisit", "parameters": {"IsPlay": false},
    "states": [{"name": "Idle"}, {"name": "Camera_02", "length": 2}],
    "transitions": [{"from": "Idle", "to": "Camera_02", "when": {"IsPlay": true}},
                    {"from": "Camera_02", "to": "Idle", "when": {"IsPlay": false}}]})";

  void SetUp() override {
    DollFixture::SetUp();
    E().App().dpi = 160;
    Gestra::instance();
    RegisterSceneComponentTypes();
    RegisterMapCameraComponentTypes();
    RegisterTownComponentTypes();
    StartScripts();
    // Log joins its arguments with spaces and leaves out `self`. A table with an x becomes a
    // position with y rounded to a whole number, as in "begin 2 (0.0, 1, 0.0) PF_Arena 4"; an x of
    // 0 still counts, because 0 is true in Lua. Other tables and userdata are logged by name.
    // select("#", ...) counts nil arguments too, so they appear as "nil" and do not cut the line
    // short.
    lua_->DoString(R"lua(
      calls = {}
      local function Log(...)
        local parts = {}
        for i = 1, select("#", ...) do
          local v = select(i, ...)
          if type(v) == "table" and v.x then v = string.format("(%.1f, %.0f, %.1f)", v.x, v.y, v.z)
          elseif type(v) == "table" then v = v.name or "self"
          elseif type(v) == "userdata" then v = v.name end
          parts[#parts + 1] = tostring(v)
        end
        calls[#calls + 1] = table.concat(parts, " ")
      end
      callbacks = {name = "self"}
      function callbacks.begin(self, ...) Log("begin", ...) end
      function callbacks.finish(self, ...) Log("end", ...) end
      function callbacks.stop(self, ...) Log("stop", ...) end
      function callbacks.sync(self, ...) Log("sync", ...) end
      function callbacks.delay(self, ...) Log("delay", ...) end
    )lua");
  }
  void TearDown() override {
    Gestra::removeAllGestureRecognizers();
    DollFixture::TearDown();
  }

  // Builds the town (`extra` is merged into the control's properties) and runs its first frame.
  GameTownSceneControl* BuildTown(nlohmann::json extra = nlohmann::json::object()) {
    // The refs name objects found among the children in kTown, so renaming one there means
    // changing it here. The extra braces round Decor make that value an array with one reference.
    nlohmann::json control = {{"type", "GameTownSceneControl"},
                              {"m_OwnHeroRoot", {{"ref", "OwnHeroRoot"}}},
                              {"m_OtherHeroRoot", {{"ref", "OtherHeroRoot"}}},
                              {"m_SceneObjsRoot", {{"ref", "SceneObjs"}}},
                              {"m_CabHideSceneRoot", {{{"ref", "Decor"}}}},
                              {"m_HomeDoorAnimator", {{"ref", "HomeDoor"}}},
                              {"m_CameraMoveAnimator", {{"ref", "CameraRig"}}},
                              {"m_RuntimeAnimatorController", nlohmann::json::parse(kRig)},
                              {"hologramMat", {{"name", "MAT_Hologram"}}}};
    // Replaces whole top-level keys: a key in `extra` overrides the default above, and nested
    // objects are not merged.
    control.update(extra);
    std::string text = kTown;
    // The lengths 8 and 9 are those of the markers. Both markers must be replaced before the
    // parse, as kTown is not valid JSON until then.
    text.replace(text.find("__DOOR__"), 8, kDoor);
    text.replace(text.find("__FIRST__"), 9, kFirstVisit);
    nlohmann::json town = nlohmann::json::parse(text);
    town["components"].push_back(control);
    town_ = engine::SceneFile::BuildObject(E(), town, nullptr)->GetComponent<GameTownSceneControl>();
    Steps(18);  // past the shared click debounce of the start
    return town_;
  }
  void SetCallbacks() {
    town_->SetClickObjCallbackLuaFunc(Global("callbacks"), Field("begin"), Field("finish"), Field("stop"),
                                      Field("sync"), Field("delay"));
  }
  // The reference is made while the value is still on the stack, so the pop has to come last.
  engine::LuaRef Global(const char* name) {
    lua_State* L = lua_->lua->L();
    lua_getglobal(L, name);
    engine::LuaRef ref(L, -1);
    lua_pop(L, 1);
    return ref;
  }
  engine::LuaRef Field(const char* name) { return Global("callbacks").Field(name); }
  // The script calls logged since the last call.
  std::vector<std::string> Calls() {
    lua_State* L = lua_->lua->L();
    lua_getglobal(L, "calls");
    std::vector<std::string> out;
    // Each pass pushes one line and pops it again, which keeps the `calls` table at index -1 for
    // the next pass.
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
      lua_rawgeti(L, -1, i);
      out.emplace_back(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // Log looks up the global `calls` at every call, so later lines go into this new table.
    lua_->DoString("calls = {}");
    return out;
  }
  // The own player "Hero" (user 7) at (0, 0, 4), loaded.
  void CreateOwn(bool reCreate = false) {
    town_->CreateOwnPlayer("Hero", 100, 7, "Me", {0, 0, 4}, reCreate, false, 100);
    Arrive();
  }
  // A tap at a screen point, with the shared debounce cleared first.
  void Tap(engine::Vector2 at) {
    // Without this, a second Tap just after the first would fall within the debounce and be
    // ignored, since a tap takes only two frames.
    DelayLuaFun::ClearTime();
    touch_.Tap(at);
  }
  engine::GameObject* Find(const char* path) { return town_->GetGameObject().FindChild(path); }

  // Tests rely on this geometry. PF_Arena is a 1-unit box centred at y 0.5, so a tap on the origin
  // meets it at y 1 and then the ground, whose top is at y 0. The ground reaches 20 units each
  // way, so (30, 0, 30) misses it. From the camera at (0, 10, 0), the ray to (8, 0, 0) enters
  // AF_Arena through its top at (6.4, 2, 0) and then AF_Island through its side at x 7. Points
  // stand under the root named after their prefix.
  static constexpr const char* kTown = R"({"name": "Town", "components": [
      {"type": "HeadLookCameraConfigObj", "config": {"type": "Player", "yaw": -15}},
      {"type": "HeadLookCamera"}],
    "children": [
      {"name": "OwnHeroRoot"}, {"name": "OtherHeroRoot"}, {"name": "Decor"},
      {"name": "Ground", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [40, 0.2, 40]}]},
      {"name": "HomeDoor", "components": [{"type": "Animator", "controller": __DOOR__}]},
      {"name": "CameraRig", "components": [{"type": "Animator", "controller": __FIRST__}]},
      {"name": "SceneObjs", "children": [
        {"name": "PF_root", "children": [
          {"name": "PF_Born", "position": [0, 0, -6]},
          {"name": "PF_Arena", "position": [0, 0.5, 0], "components": [
            {"type": "BoxCollider", "size": [1, 1, 1]},
            {"type": "HeadLookCameraConfigObj",
             "config": {"type": "Point", "yaw": 40, "actionTimeDelay": 0}}]},
          {"name": "PF_Statue", "position": [3, 0, 3], "components": [
            {"type": "BoxCollider", "size": [1, 1, 1]},
            {"type": "HeadLookCameraConfigObj", "config": {"type": "Player", "actionTimeDelay": 0.5}}]}]},
        {"name": "AF_root", "children": [
          {"name": "AF_Arena", "position": [8, 1, 0], "components": [
            {"type": "BoxCollider", "size": [6, 2, 6], "isTrigger": true},
            {"type": "HeadLookCameraConfigObj", "config": {"type": "Area", "level": 1, "yaw": 10}}]},
          {"name": "AF_Island", "position": [8, 1, 0], "components": [
            {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
            {"type": "HeadLookCameraConfigObj", "config": {"type": "Area", "level": 3, "yaw": 30}}]}]},
        {"name": "Npc_root", "children": [
          {"name": "Npc_1", "position": [-5, 0, 5], "euler": [0, 90, 0]},
          {"name": "Npc_6", "position": [-5, 0, -5]}]},
        {"name": "Other_root", "children": [
          {"name": "Other_Door", "position": [0, 0, -8], "children": [
            {"name": "Town_Door", "children": [
              {"name": "Door_Obstacle", "components": [{"type": "NavMeshObstacle", "size": [2, 2, 0.5]}]}]}]},
          {"name": "Other_Born0", "position": [0, 0, -10]},
          {"name": "Other_BornPet", "position": [2, 0, -10]}]}]},
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, 0], "euler": [90, 0, 0],
       "components": [{"type": "Camera", "fieldOfView": 60}]}]})";

  GameTownSceneControl* town_ = nullptr;
  engine::Input input_{E()};
  // Holds a reference to `input_`, so it must stay declared after it.
  TouchSteps touch_{input_, [this] { Step(); }};
};

}  // namespace testing_support
