#pragma once

#include "battle/commands/CameraCommand.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <memory>

namespace engine {
class Animation;
class AnimationClip;
}  // namespace engine

enum class CameraStartPos { SELF = 0, TARGET = 1, SELF_CENTER = 2, TARGET_CENTER = 3, SELF_NO_ROTATE = 4 };

// A keyframed camera animation under the camera rig, which is placed at the owner, the target or a force's
// centre (mirrored for the opposing force); it holds the camera module until its stop or until a later
// camera animation takes over. A play whose camera animations are skipped leaves the camera alone.
class OrvoCmtCameraAnim : public CameraCommand {
 public:
  static constexpr const char* ClipName = "CameraAnim";

  const char* TypeName() const override { return "OrvoCmtCameraAnim"; }

  CameraStartPos StartPos = CameraStartPos::SELF;
  std::shared_ptr<engine::AnimationClip> m_kAnimClip;
  bool MirrorCamera = true;
  float FirstTime = 0;
  float ThirdTime = 0;
  engine::Ref<engine::Animation> m_kAnim;
  engine::Vector3 m_kOrgPos{0.f};
  engine::Vector3 m_kParentOrgPos{0.f};
  engine::Quaternion m_kParentOrgRot = engine::math::Identity();
  engine::Vector3 m_kParentStartPos{0.f};
  engine::Vector3 m_kParentEndPos{0.f};

  // Takes the main camera's clip player, adding one when it has none.
  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  void Play() override;
  void Stop(bool force) override;
  void OnPause(bool _bIsPause) override;

 protected:
  void Update() override;

 private:
  bool Skipped() const;
  // The camera module's stop action while this command holds the camera: the saved poses come back.
  void CameraAnimStop();
  // From the owner to DefaultDis short of the target; zero when they are closer.
  engine::Vector3 ApproachOffset() const;
};
