-- The sample town: the own player with a pet, a wandering robot and an NPC; every town callback is logged. A
-- tap on a town point walks the own player there, a tap on the ground walks it to the spot.
SampleTown = SampleTown or {}

local function Vec(v)
  return string.format("(%.2f, %.2f, %.2f)", v.x, v.y, v.z)
end

local function Name(obj)
  return obj and obj.name or "nil"
end

-- The enumerator's name of a value.
local function Kind(enum, value)
  for name, v in pairs(enum) do
    if v == value then return name end
  end
  return tostring(value)
end

function SampleTown:OnBegin(kind, point, obj, id)
  Debug.Log("Town: begin " .. Kind(SceneClickObjTypeEnum, kind) .. " at " .. Vec(point) .. " on " .. Name(obj) ..
            ", id " .. id)
  if not self.target then
    if kind == SceneClickObjTypeEnum.PointFunc then
      self.target = obj
    elseif kind == SceneClickObjTypeEnum.Walk then
      self.spot = point
    end
  end
end

function SampleTown:OnEnd()
  Debug.Log("Town: end")
  local town = Lumbra.LuaHelper.GetGameTownSceneControl()
  if self.target then
    town:OwnPlayerGotoObj(self.target)
  elseif self.spot then
    town:OwnPlayerGoto(self.spot)
  end
  self.target, self.spot = nil, nil
end

function SampleTown:OnStopMove(obj)
  local ok, pos = Lumbra.LuaHelper.GetGameTownSceneControl():GetOwnPlayerPos()
  Debug.Log("Town: stop-move at " .. Name(obj) .. ", the own player at " .. Vec(pos))
end

function SampleTown:OnSyncOwnPos(pos)
  Debug.Log("Town: own destination " .. Vec(pos))
end

function SampleTown:OnActionDelayOver(kind, obj, id)
  Debug.Log("Town: action delay over for " .. Name(obj) .. " (" .. Kind(SceneClickObjTypeEnum, kind) .. ", id " .. id .. ")")
end

function SampleTown.Start()
  local town = Lumbra.LuaHelper.GetGameTownSceneControl()
  town:SetClickObjCallbackLuaFunc(SampleTown, SampleTown.OnBegin, SampleTown.OnEnd, SampleTown.OnStopMove,
                                  SampleTown.OnSyncOwnPos, SampleTown.OnActionDelayOver)
  town:SetLoadModelOkFunc(function(id, kind)
    Debug.Log("Town: model loaded for " .. id .. " (" .. Kind(LoadModelType, kind) .. ")")
  end)
  town:CreateOwnPlayer("Sample_Actor", 100, 1001, "Pim", {x = 0, y = 0, z = -2}, false, false, 100)
  town:CreatePet("Sample_Actor", 60, 1001, {x = 0, y = 0, z = -2}, false)
  town:CreateOtherPlayer("Sample_Actor", 100, 2002, "Robo", {x = 4, y = 0, z = 2}, false, true, 100)
  town:CreateNPC("Sample_Actor", 100, 1, "Keeper", 100)
  town:EnterTownWithNoAni()
  local ok, arena = town:GetSceneObjPos(SceneObjEnum.PF_Arena)
  Debug.Log("Town: the arena point at " .. Vec(arena) .. ", found " .. tostring(ok))
  Lumbra.LuaHelper.GetGameTownShaderControl():AddHologramMaterial(GameObject.FindByName("TownSceneCtrl/Statue"))
  Routine.Start(function()
    Routine.WaitSeconds(1.5)
    local screen = town:WorldToScreenPoint(arena)
    Debug.Log(string.format("Town: the arena point on screen at (%.0f, %.0f)", screen.x, screen.y))
    town:SetOneNPCHeadWord(1, "Welcome to town!", 2, true)
  end)
end
