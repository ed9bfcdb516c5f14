-- The sample guild hall: two robot members wander between the hall's points, the own player stands in
-- front of the back wall, and a tap reports the farthest object hit (through the player, the wall).
SampleGuild = SampleGuild or {}

function SampleGuild.Start()
  local guild = Lumbra.LuaHelper.GetGuildSceneControl()
  for id = 1, 3 do guild:SetSceneObjPos(id, GameObject.FindByName("GuildRoot/Points/Point_" .. id)) end
  guild.GetClickObjFun = function(name) Debug.Log("Guild: tapped " .. name) end
  guild:CreateOtherPlayer("Sample_Actor", 100, 1, "Me", {x = 0, y = 0, z = 2}, false, 100, true)
  guild:CreateOtherPlayer("Sample_Actor", 100, 101, "Robot A", {x = -4, y = 0, z = -2}, true, 100, false)
  guild:CreateOtherPlayer("Sample_Actor", 100, 102, "Robot B", {x = 4, y = 0, z = -2}, true, 100, false)
  Routine.Start(function()
    Routine.WaitSeconds(0.3)
    -- The robots set off at once toward a point across the hall; their wander timers take over later.
    for id, point in pairs({[101] = 2, [102] = 1}) do
      local _, at = guild:GetSceneObjPos(point)
      local _, target = guild:RandomPoint(at, 1)
      Debug.Log("Guild: robot " .. id .. " walks to point " .. point .. ": " .. tostring(guild:OnePlayerGoto(id, target)))
    end
  end)
end
