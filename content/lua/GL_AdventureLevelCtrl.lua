-- The sample adventure stage's rules: the own player and its pet at the start, two event nodes along the way
-- (a monster that comes to the player, an NPC that roams), the gate area, and the camera watched until it
-- holds at the level's left end. The developer scene AdventureSceneTest calls the same entry points.
GL_AdventureLevelCtrl = GL_AdventureLevelCtrl or {}

local Stage = GL_AdventureLevelCtrl

local function V(x, y, z) return { x = x, y = y, z = z } end

local function Find(path) return GameObject.FindByName("AdventureStage/" .. path) end

-- Watches the camera's x every quarter second: the first time it stops after moving left, the stage holds it
-- at the left end.
local function WatchCamera(seconds)
  Routine.Start(function()
    local last = CameraModule.Pos.x
    local walking = false
    for _ = 1, seconds * 4 do
      Routine.WaitSeconds(0.25)
      local x = CameraModule.Pos.x
      if x < last - 0.01 then
        walking = true
      elseif walking and math.abs(x - last) < 0.001 then
        Debug.Log(string.format("Adventure: the camera holds at the left end at x %.2f", x))
        return
      end
      last = x
    end
  end)
end

function Stage.AdventureEnter(self, areaId, cloneId)
  local root = GameObject.FindByName("AdventureStage")
  local stage = root and root:GetComponent("AdventureLevelCtrl")
  if not stage then
    Debug.LogError("Adventure: no stage in the scene")
    return
  end
  Stage.stage = stage
  Debug.Log("Adventure: area " .. tostring(areaId) .. ", clone " .. tostring(cloneId))
  -- The camera only: the sample content has no cut-screen templates for InitLevel's transition.
  stage:SetUseSubCamera(false)
  stage:SetCameraPosLeftLimitObj(Find("LeftEnd"))
  stage:SetCameraPosRightLimitObj(Find("RightEnd"))
  stage:SetEventRangeFunc(function(node) Debug.Log("Adventure: entered " .. node.name) end,
    function(node) Debug.Log("Adventure: left " .. node.name) end, nil)
  stage:SetTapCallbackFunc(function(node) Debug.Log("Adventure: tapped " .. node.name) end)
  -- A drag on the stage (the first report of a touch) sends the player to the left end.
  local sent = false
  stage:SetPanLeftCallbackFunc(function(start)
    if sent then return end
    sent = true
    Debug.Log(string.format("Adventure: a drag from (%.0f, %.0f) sends the player to the left end", start.x, start.y))
    stage:LetOwnPlayerAutoGoTo(V(-23, 0, 0), function() Debug.Log("Adventure: the player has arrived") end)
  end)
  stage:CreateOwnPlayer("Sample_Actor", 100, 1001, "Hero", V(0, 0, 0), 10, false, false)
  stage:ResetCameraPos(V(0, 0, 0))
  stage:CreatePet("Sample_Actor", 60, 1001, V(0, 0, 0), false)
  stage:LoadNode("Sample_Actor", 80, Find("Anchors/Anchor_1"), 1, true, true, function(pos)
    Debug.Log("Adventure: node " .. pos .. " is in place")
    -- A second later the monster comes to the player; its arrival is reported as an area entry.
    stage:LetNodeStartMonsterEvent(pos)
    stage:DelayCallLuaFunction(1, function()
      local started = stage:NodeMonsterMoveToPlayer(pos)
      Debug.Log("Adventure: node " .. pos .. " comes to the player: " .. tostring(started))
    end)
  end)
  stage:LoadNode("Sample_Actor", 80, Find("Anchors/Anchor_2"), 2, true, true, function(pos)
    stage:LetNpcRandomWalk(pos, V(12, 0, -1), 6)
  end)
  WatchCamera(4)
end

-- Scene numbers 1..3 of the developer scene's keypad.
function Stage.ChangeScene(self, index)
  Debug.Log("Adventure: change to scene " .. tostring(index))
end

function Stage.Test() Debug.Log("Adventure: test 1") end

function Stage.Test2() Debug.Log("Adventure: test 2") end

function Stage.DebugShowBossShow(actorId, yOffset, needMask)
  Debug.Log(string.format("Adventure: boss show of %d (offset %.1f, mask %s)", actorId, yOffset, tostring(needMask)))
end

function Stage.DebugLoadNode(actorId, modelMove)
  Debug.Log(string.format("Adventure: debug node %d (moving %s)", actorId, tostring(modelMove)))
end

-- The roaming NPC's chosen target, as the stage announces it.
if not Stage.eventsWrapped then
  Stage.eventsWrapped = true
  EventManager = EventManager or {}
  local previous = EventManager.OnGlobalEvent
  function EventManager.OnGlobalEvent(name, ...)
    if name == "AdventureNpcRandomWalkTargetPos" then
      local pos, target = ...
      Debug.Log(string.format("Adventure: node %d walks to (%.1f, %.1f)", pos, target.x, target.z))
    end
    if previous then return previous(name, ...) end
  end
end
