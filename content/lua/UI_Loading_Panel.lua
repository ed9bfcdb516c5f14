-- The loading panel's module: the panel's component calls Update every frame and Close when it goes.
UI_Loading_Panel = {}

local shown = false

function UI_Loading_Panel.Update()
  if not shown then
    shown = true
    Debug.Log("UI_Loading_Panel: loading, progress " .. string.format("%.2f", SceneSchedulerNative.GetLoadProgress()))
  end
end

function UI_Loading_Panel.Close()
  shown = false
  Debug.Log("UI_Loading_Panel.Close")
end
