/*
 * Makes the Bezier paths, the head-look, map and lerp cameras, the node ranges and the lightmap
 * setting usable from Lua. BindMapCameras runs four local functions that register their classes
 * and enums in the same lua_State. Members go in as plain pointers where their signature allows
 * it; lambdas step in for output references, overloads and shared settings. Camera settings are
 * held by std::shared_ptr, so a script, a holder and a camera can have the same object at once.
 */
#include "scene/bind/MapCameraBind.h"

#include "engine/script/VectorValues.h"

#include "engine/script/Bind.h"
#include "scene/BezierCurve.h"
#include "scene/BezierPoint.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfigObj.h"
#include "scene/LerpMoveCamera.h"
#include "scene/MapCameraCtrl.h"
#include "scene/NodeRange.h"
#include "scene/SerializedLightmapSetting.h"

#include <memory>
#include <stdexcept>

#include <tuple>

using engine::Vector3;
using engine::script::Class;
using engine::script::Enum;
using engine::script::Overload;
using Config = HeadLookCameraConfig;

namespace {

void BindPaths(lua_State* L) {
  // The position, direction and handle properties go through their setters, so a script's write
  // runs the same code as a C++ caller's. handleStyle is bound as a bare field: writing it changes
  // the member and runs nothing else.
  Class<BezierPoint, engine::Component>(L, "BezierPoint")
      .Field("handleStyle", &BezierPoint::handleStyle)
      .Property("position", &BezierPoint::position, &BezierPoint::setPosition)
      .Property("localPosition", &BezierPoint::localPosition, &BezierPoint::setLocalPosition)
      .Property("direction", &BezierPoint::direction, &BezierPoint::setDirection)
      .Property("handle1", &BezierPoint::handle1, &BezierPoint::setHandle1)
      .Property("handle2", &BezierPoint::handle2, &BezierPoint::setHandle2)
      .Property("globalHandle1", &BezierPoint::globalHandle1, &BezierPoint::setGlobalHandle1)
      .Property("globalHandle2", &BezierPoint::globalHandle2, &BezierPoint::setGlobalHandle2)
      .Property("curve", &BezierPoint::curve, &BezierPoint::setCurve);
  // The enum is scoped to BezierPoint, so the class is bound before it.
  Enum<BezierPoint::HandleStyle>(L, "HandleStyle",
                                 {{"Connected", BezierPoint::HandleStyle::Connected},
                                  {"Broken", BezierPoint::HandleStyle::Broken},
                                  {"None", BezierPoint::HandleStyle::None}},
                                 "BezierPoint");
  // The length, pointCount and lastPt properties have no setter and are read-only for scripts.
  // Writing the dirty field only changes that member, while calling SetDirty runs the curve's own
  // method.
  Class<BezierCurve, engine::Component>(L, "BezierCurve")
      .Field("resolution", &BezierCurve::resolution)
      .Field("dirty", &BezierCurve::dirty)
      .Property("close", &BezierCurve::close, &BezierCurve::setClose)
      .Property("length", &BezierCurve::length)
      .Property("pointCount", &BezierCurve::pointCount)
      .Property("lastPt", &BezierCurve::lastPt)
      // The point and the direction there.
      .Method(
          "GetPointAt",
          +[](BezierCurve& c, float t) {
            // GetPointAt fills this through a reference, next to its return value.
            Vector3 dir;
            // The call needs its own statement: inside make_tuple the order of evaluating the
            // arguments is not fixed, and dir could be copied before it is filled.
            Vector3 at = c.GetPointAt(t, dir);
            return std::make_tuple(at, dir);
          })
      .Method(
          "TryGetPointByIndex",
          +[](BezierCurve& c, int index) {
            // Starts as null, so a lookup that finds nothing and leaves it alone still returns a
            // defined value beside the false.
            BezierPoint* pt = nullptr;
            // As in GetPointAt, the call is finished before the tuple copies pt.
            bool found = c.TryGetPointByIndex(index, pt);
            return std::make_tuple(found, pt);
          })
      .Method("AddPointAt", &BezierCurve::AddPointAt)
      .Method("AddPoint", &BezierCurve::AddPoint)
      .Method("ClearPoint", &BezierCurve::ClearPoint)
      .Method("ModifyPoint", &BezierCurve::ModifyPoint)
      .Method("SetDirty", &BezierCurve::SetDirty);
}

// Binds the camera settings first, then the component that holds one and the camera that uses one.
// A setting built without arguments has the C++ defaults; built from another it is an independent
// copy, so later changes to one don't reach the other, and a null source gives the defaults again.
// CameraSpeed and m_CameraSpeed are two names for one member, as are CameraLookOffset and
// m_CameraLookOffset, so a write through either name is seen through both.
void BindFollowCamera(lua_State* L) {
  Enum<HeadLookCameraType>(L, "HeadLookCameraType",
                           {{"None", HeadLookCameraType::None},
                            {"Player", HeadLookCameraType::Player},
                            {"Point", HeadLookCameraType::Point},
                            {"Area", HeadLookCameraType::Area}});
  // Settings scripts make are shared with the holders and cameras they are given to.
  Class<Config>(L, "HeadLookCameraConfig")
      .Constructor(Overload(
          +[] { return std::make_shared<Config>(); },
          +[](Config* other) { return other ? std::make_shared<Config>(*other) : std::make_shared<Config>(); }))
      .Field("m_Name", &Config::m_Name)
      .Field("m_HeadLookCameraType", &Config::m_HeadLookCameraType)
      .Field("m_Level", &Config::m_Level)
      .Field("m_CameraFOV", &Config::m_CameraFOV)
      .Field("m_Distance", &Config::m_Distance)
      .Field("m_YawAngle", &Config::m_YawAngle)
      .Field("m_PitchAngle", &Config::m_PitchAngle)
      .Field("m_CameraSpeed", &Config::m_CameraSpeed)
      .Field("CameraSpeed", &Config::m_CameraSpeed)
      .Field("m_ChangeSpeed", &Config::m_ChangeSpeed)
      .Field("m_DistancePectMin", &Config::m_DistancePectMin)
      .Field("m_CameraLookOffset", &Config::m_CameraLookOffset)
      .Field("CameraLookOffset", &Config::m_CameraLookOffset)
      .Field("m_ActionTimeDelay", &Config::m_ActionTimeDelay)
      .Field("m_AudioID", &Config::m_AudioID)
      .Field("m_MaxDis", &Config::m_MaxDis)
      .Field("CurvePoints", &Config::CurvePoints)
      .Field("m_DistancePect", &Config::m_DistancePect)
      .Field("m_HasCurve", &Config::m_HasCurve);
  Class<HeadLookCameraConfigObj, engine::Component>(L, "HeadLookCameraConfigObj")
      .Field("m_IsSetConfigToTarget", &HeadLookCameraConfigObj::m_IsSetConfigToTarget)
      // A holder always has a setting: nil is refused.
      .Property(
          "m_Config", +[](HeadLookCameraConfigObj& h) { return h.m_Config; },
          +[](HeadLookCameraConfigObj& h, std::shared_ptr<Config> config) {
            // Checked before the assignment, so a refused nil leaves the holder with the setting
            // it had.
            if (!config) throw std::invalid_argument("HeadLookCameraConfigObj.m_Config: a setting is needed, not nil");
            // The holder takes a share in the script's object, not a copy: fields the script
            // changes afterwards change in the holder too.
            h.m_Config = std::move(config);
          });
  // SetTarget receives the setting as a shared pointer and moves it on, so the camera can keep it
  // after the script lets go. NowConfig has no setter; SetTarget is the bound call that takes a
  // new setting. Patch_DistancePect is a static property, one value for the class and not one for
  // each camera.
  Class<HeadLookCamera, engine::Component>(L, "HeadLookCamera")
      .Method(
          "SetTarget", +[](HeadLookCamera& c, engine::GameObject* trans, std::shared_ptr<Config> config,
                           bool inArea) { c.SetTarget(trans, std::move(config), inArea); })
      .Method("CameraAniState", &HeadLookCamera::CameraAniState)
      .Method("ChangeCameraDistanceByOffset", &HeadLookCamera::ChangeCameraDistanceByOffset)
      .Property(
          "NowConfig", +[](HeadLookCamera& c) { return c.NowConfig(); })
      .Property("ChangeCameraImmediately", &HeadLookCamera::ChangeCameraImmediately,
                &HeadLookCamera::SetChangeCameraImmediately)
      .Property("tempCameraChangeSpeed", &HeadLookCamera::tempCameraChangeSpeed,
                &HeadLookCamera::SetTempCameraChangeSpeed)
      .StaticProperty("Patch_DistancePect", &HeadLookCamera::Patch_DistancePect,
                      &HeadLookCamera::SetPatch_DistancePect);
}

void BindMapAndLerpCameras(lua_State* L) {
  // This class is bound without the component base and with a constructor, so scripts create the
  // controller themselves and own it through a shared pointer. The two action fields are bare
  // members: a script's assignment replaces what was there.
  Class<MapCameraCtrl>(L, "MapCameraCtrl")
      .Constructor(+[] { return std::make_shared<MapCameraCtrl>(); })
      .Method("Begin", &MapCameraCtrl::Begin)
      .Method("End", &MapCameraCtrl::End)
      .Method("CameraFollowTarget", &MapCameraCtrl::CameraFollowTarget)
      .Method("MoveCameraOffset", &MapCameraCtrl::MoveCameraOffset)
      .Method("InitSceneBound", &MapCameraCtrl::InitSceneBound)
      .Field("OnTapAction", &MapCameraCtrl::OnTapAction)
      .Field("OnPanAction", &MapCameraCtrl::OnPanAction);
  // MoveTo takes either one node or a position together with a rotation. The lambdas are needed
  // because the address of an overloaded method names no single function.
  Class<LerpMoveCamera, engine::Component>(L, "LerpMoveCamera")
      .Method("MoveTo", Overload(
                            +[](LerpMoveCamera& c, engine::GameObject* node) { c.MoveTo(node); },
                            +[](LerpMoveCamera& c, Vector3 pos, engine::Quaternion rot) { c.MoveTo(pos, rot); }))
      .Method("SetTarget", &LerpMoveCamera::SetTarget)
      .Method("StopMove", &LerpMoveCamera::StopMove)
      .Field("OnMoveFinished", &LerpMoveCamera::OnMoveFinished)
      .Field("OnPanFinished", &LerpMoveCamera::OnPanFinished)
      .Property("EnableCameraModule", &LerpMoveCamera::EnableCameraModule, &LerpMoveCamera::SetEnableCameraModule);
}

void BindSceneUtilities(lua_State* L) {
  // m_fForwardAngle is a bare field, so writing it runs none of the code in SetForwardAngle.
  Class<NodeRange, engine::Component>(L, "NodeRange")
      .Field("m_Color", &NodeRange::m_Color)
      .Field("m_fForwardAngle", &NodeRange::m_fForwardAngle)
      .Method("SetRangeType", &NodeRange::SetRangeType)
      .Method("SetRangeLength", &NodeRange::SetRangeLength)
      .Method("GetRangeLength", &NodeRange::GetRangeLength)
      .Method("SetForwardAngle", &NodeRange::SetForwardAngle)
      .Method("RemoveCollider", &NodeRange::RemoveCollider)
      .Method("ReCreateCollider", &NodeRange::ReCreateCollider);
  // Scene events call it without arguments.
  Class<SerializedLightmapSetting, engine::Component>(L, "SerializedLightmapSetting")
      .Method("LoadLightmaps", &SerializedLightmapSetting::LoadLightmaps);
}

}  // namespace

// No class in one group has a base from another group, so inheritance sets no order among the four
// calls. Inside a group the order does count, as with BezierPoint and its enum.
void BindMapCameras(lua_State* L) {
  BindPaths(L);
  BindFollowCamera(L);
  BindMapAndLerpCameras(L);
  BindSceneUtilities(L);
}
