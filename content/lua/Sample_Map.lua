-- The sample map scene: the follow camera rides the player's path, a drag across the screen zooms it, and
-- for a second the camera looks from the harbour lookout, where the wall tagged "Block_01" stops it.
SampleMap = SampleMap or {}

local function Pose()
  local p, r = CameraModule.Pos, CameraModule.Rot
  return string.format("pos (%.2f, %.2f, %.2f) rot (%.3f, %.3f, %.3f, %.3f) fov %.1f, zoom %.1f %%",
    p.x, p.y, p.z, r.x, r.y, r.z, r.w, CameraModule.Fov, HeadLookCamera.Patch_DistancePect)
end

function SampleMap.Start(seconds)
  local control = GameObject.FindByName("MapSceneCtrl")
  local follow = control:GetComponent("HeadLookCamera")
  local player = GameObject.FindByName("MapRoot/Player")
  local lookout = GameObject.FindByName("MapRoot/HarbourLookout"):GetComponent("HeadLookCameraConfigObj")
  follow:SetTarget(player, nil, false)
  follow.ChangeCameraImmediately = true
  follow.tempCameraChangeSpeed = 8
  Debug.Log("Map: camera on the player's path, " .. Pose())
  control:GetComponent("LerpMoveCamera").OnPanFinished = function(moved)
    follow:ChangeCameraDistanceByOffset(moved.x)
    Debug.Log(string.format("Map: a drag of %.0f px zooms to %.1f %%", moved.x, HeadLookCamera.Patch_DistancePect))
  end
  Routine.Start(function()
    for second = 1, seconds do
      Routine.WaitSeconds(1)
      Debug.Log("Map camera at " .. second .. " s: " .. Pose())
      if second == 1 then
        follow:SetTarget(player, lookout.m_Config, false)
        Debug.Log("Map: looking from the harbour lookout")
      elseif second == 2 then
        follow:SetTarget(player, nil, false)
        Debug.Log("Map: back on the player's path")
      end
    end
  end)
end
