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
    ResourceManager.LoadPrefabAsyncAndCreatePool("Skill_Sample_01", function(pool)
      OrvoCmtTimeLineCtrl.LogCommands = true
      local skill = OrvoBattleEngine.PlayTimeLine("Skill_Sample_01", caster.gameObject, target.gameObject,
                                                  PlayTimeLineMode.DEFAULT_MODE)
      Debug.Log("SampleSkill: Skill_Sample_01 plays for " .. skill.PersistTime .. " s")
      skill.CompleteCallFunc = function()
        OrvoCmtTimeLineCtrl.LogCommands = false
        Debug.Log("SampleSkill: Skill_Sample_01 is done at frame " .. skill:GetCurrentFrame() .. ", playing " ..
                  tostring(skill:IsPlaying()))
        caster:Release()
        target:Release()
      end
    end, PoolRootType.SKILL)
  end)
end
