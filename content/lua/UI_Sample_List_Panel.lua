-- The sample list panel: ten thousand entries in a recycling list; only the rows in view exist, named
-- Item<index>. The list reports where it comes to rest.
UI_Sample_List_Panel = {}

function UI_Sample_List_Panel.Awake(panel)
  local list = panel:Find("ListView"):GetComponent("UIWarpContent")
  UI_Sample_List_Panel.list = list
  UI_Sample_List_Panel.filled = 0
  list.onInitializeItemLua = function(row, index)
    UI_Sample_List_Panel.filled = UI_Sample_List_Panel.filled + 1
  end
  list.onStopLua = function(value)
    Debug.Log("UI_Sample_List_Panel: at rest on line " .. list.GetCurrentScrollPerLineIndex .. " after "
      .. UI_Sample_List_Panel.filled .. " row fills")
  end
  list:Init(10000)
end
