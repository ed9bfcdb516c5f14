-- The sample world map's rules: a tap on a place names it; the boss gate opens the challenge view, which
-- flies to the boss; a tap on the boss flies back to the map.
GL_AdventureMap = GL_AdventureMap or {}

local Map = GL_AdventureMap

function Map.Enter()
  local map = GameObject.FindByName("Quarnbrook"):GetComponent("AdventureMapCtrl")
  local challenge = GameObject.FindByName("WorldMap/Challenge"):GetComponent("AdvChallengeCtrl")
  Map.map, Map.challenge = map, challenge
  map.IsCanMoveCamera = true
  map:InitCallback(function(self, name)
    Debug.Log("WorldMap: tapped " .. name .. " at " .. string.format("%.2f", map.CurvePect))
    if name == "Boss_Gate" then
      challenge.EnableCtrl = true
      challenge:Focus(1, false)
    end
  end, Map)
  challenge.LuaSelf = Map
  challenge.TapAction = function(self, name)
    Debug.Log("WorldMap: boss " .. name .. " tapped")
    challenge:Back()
    challenge.EnableCtrl = false
  end
end
