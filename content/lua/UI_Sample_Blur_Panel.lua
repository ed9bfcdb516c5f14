-- The sample panel over a blurred snapshot of the screen: the snapshot is taken just before the panel
-- opens and mounted first under it; the panel's count-down runs for three seconds, and the panel closes four
-- seconds after it opened, its snapshot released.
UI_Sample_Blur_Panel = {}

function UI_Sample_Blur_Panel.Open()
  BlurShotManager.Lua_Snapshot()
  PanelManager.GetInst():CreatePanel("UI_Sample_Blur_Panel", function(self, panel)
    BlurShotManager.Lua_Mount(panel, 0)
    Debug.Log("Game: panel " .. panel.name .. " is open over " .. panel:GetChild(0).name)
    Routine.Start(function()
      Routine.WaitSeconds(3.2)
      Debug.Log("UI_Sample_Blur_Panel: the count-down shows " ..
                panel:Find("Frame/CountDown"):GetComponent("Text").text)
      Routine.WaitSeconds(0.8)
      BlurShotManager.Lua_Remove()
      PanelManager.GetInst():ClosePanelUI(panel)
      Debug.Log("UI_Sample_Blur_Panel: closed")
    end)
  end)
end
