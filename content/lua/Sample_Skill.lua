-- The sample skill: two pooled actors face each other on the battle formation, and the skill timeline plays
-- from its pooled preload (which makes its effect pools); the timeline logs each command's start and stop.
SampleSkill = SampleSkill or {}

function SampleSkill.Play()
  local Formation = OrvoBattleFormation
  Formation.SetFormationSize(1, 1, 2)
  Formation.SetPlayerForce(1)
  Formation.SetFormationPos(1, 1, 0, 0, -3)
  Formation.SetFormationPos(2, 1, 0, 0, 3)
  ResourceManager.LoadPrefabAsyncAndCreatePool("Sample_Actor", function()
    local caster = ResourceManager.LoadPrefabSyncAndCreateActorCtrl(1, 1, 0, 0, -3, 0, 1, "Sample_Actor", 100)
    local target = ResourceManager.LoadPrefabSyncAndCreateActorCtrl(1, 2, 0, 0, 3, 0, -1, "Sample_Actor", 100)
    SampleSkill.caster, SampleSkill.target = caster, target
    ResourceManager.LoadPrefabAsyncAndCreatePool("Skill_Sample_01", function(pool)
      OrvoCmtTimeLineCtrl.LogCommands = true
      local skill = OrvoBattleEngine.PlayTimeLine("Skill_Sample_01", caster.gameObject, target.gameObject,
                                                  PlayTimeLineMode.DEFAULT_MODE)
      Debug.Log("SampleSkill: Skill_Sample_01 plays for " .. skill.PersistTime .. " s")
      skill.CompleteCallFunc = function()
        OrvoCmtTimeLineCtrl.LogCommands = false
        Debug.Log("SampleSkill: Skill_Sample_01 is done at frame " .. skill:GetCurrentFrame() .. ", playing " ..
                  tostring(skill:IsPlaying()))
        SampleSkill.caster, SampleSkill.target = nil, nil
        caster:Release()
        target:Release()
      end
    end, PoolRootType.SKILL)
  end)
end

-- The camera and scene sample skill, on the same two actors in a scene with a battle camera rig (the
-- meadow): a camera clip under the rig, a zoom, a shake, the scene hidden behind the black plane and a
-- slow-motion ramp. Its pool is made here, once the rig's camera is the main camera, for the hide command
-- finds its black plane under that camera. The log shows the time scale and the camera pose back where
-- they were.
function SampleSkill.PlayCamera()
  local caster, target = SampleSkill.caster, SampleSkill.target
  if not caster then
    Debug.Log("SampleSkill: no actors for Skill_Sample_02")
    return
  end
  OrvoBattleEngine.GetBattleCameraRoot()
  OrvoBattleEngine.CameraLookAtPos(2, true)
  ResourceManager.LoadPrefabAsyncAndCreatePool("Skill_Sample_02", function(pool)
    local rig, camera = CameraModule.ParentPos, CameraModule.Pos
    OrvoCmtTimeLineCtrl.LogCommands = true
    local skill = OrvoBattleEngine.PlayTimeLine("Skill_Sample_02", caster.gameObject, target.gameObject,
                                                PlayTimeLineMode.DEFAULT_MODE)
    skill.CompleteCallFunc = function()
      local function Near(a, b) return math.abs(a.x - b.x) + math.abs(a.y - b.y) + math.abs(a.z - b.z) < 0.001 end
      Debug.Log("SampleSkill: Skill_Sample_02 is done, time scale " .. Time.timeScale .. ", camera at its origin " ..
                tostring(Near(rig, CameraModule.ParentPos) and Near(camera, CameraModule.Pos)))
    end
  end, PoolRootType.SKILL)
end
