-- The sample panel's module: the panel behaviour calls Awake, Start and OnDestroy; the OK button's clicks
-- come to OnClick.
UI_Sample_Panel = {}

function UI_Sample_Panel.Awake(panel)
  Debug.Log("UI_Sample_Panel.Awake: " .. panel.name)
  local behaviour = panel:GetComponent("LuaBehaviour")
  behaviour:AddClick(panel:Find("OkButton"), UI_Sample_Panel.OnClick)
end

function UI_Sample_Panel.Start()
  Debug.Log("UI_Sample_Panel.Start")
end

function UI_Sample_Panel.OnClick(button)
  Debug.Log("UI_Sample_Panel.OnClick: " .. button.name)
end

function UI_Sample_Panel.OnDestroy()
  Debug.Log("UI_Sample_Panel.OnDestroy")
end
