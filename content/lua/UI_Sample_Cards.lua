-- Two sample panels whose cards overlap: each logs the clicks on its card, so a run shows that a tap on the
-- overlap reaches the panel opened later (it is in front).
local function CardPanel(name)
  local module = {}
  function module.Awake(panel)
    local behaviour = panel:GetComponent("LuaBehaviour")
    behaviour:AddClick(panel:Find("Card"), function(button)
      Debug.Log(name .. ".OnClick: " .. button.name)
    end)
  end
  return module
end

UI_Sample_Back_Panel = CardPanel("UI_Sample_Back_Panel")
UI_Sample_Front_Panel = CardPanel("UI_Sample_Front_Panel")
