-- The sample panel's module: the panel behaviour calls Awake, Start and OnDestroy; the OK button's clicks
-- come to OnClick.
UI_Sample_Panel = {}

function UI_Sample_Panel.Awake(panel)
  Debug.Log("UI_Sample_Panel.Awake: " .. panel.name)
  UI_Sample_Panel.panel = panel
  local behaviour = panel:GetComponent("LuaBehaviour")
  behaviour:AddClick(panel:Find("OkButton"), UI_Sample_Panel.OnClick)
end

function UI_Sample_Panel.Start(panel)
  Debug.Log("UI_Sample_Panel.Start")
  -- The panel's toast: shown for its animation's length, then hidden.
  local toast = UI_Sample_Panel.panel:Find("Toast"):GetComponent("UI_MessageInfo_Update")
  toast:SetCompleteFunc(function() Debug.Log("UI_Sample_Panel: toast done") end)
  toast:SetMessageInfoText("Welcome to Trivvets")
end

function UI_Sample_Panel.OnClick(button)
  Debug.Log("UI_Sample_Panel.OnClick: " .. button.name)
end

function UI_Sample_Panel.OnDestroy()
  Debug.Log("UI_Sample_Panel.OnDestroy")
end
