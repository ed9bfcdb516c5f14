-- The privacy consent: the launch waits for Lumbra.GameManager.IsPrivacyOk before the login panel. Its
-- accept button gives the consent and closes the panel.
UI_Privacy_Panel = {}

function UI_Privacy_Panel.Awake(panel)
  Debug.Log("UI_Privacy_Panel: the privacy terms are shown")
  local behaviour = panel:GetComponent("LuaBehaviour")
  behaviour:AddClick(panel:Find("AcceptButton"), function()
    Debug.Log("UI_Privacy_Panel: the privacy terms are accepted")
    Lumbra.GameManager.IsPrivacyOk = true
    PanelManager.GetInst():ClosePanelUI(panel)
  end)
end
