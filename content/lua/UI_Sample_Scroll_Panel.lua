-- The sample scroll aids: a carousel of cards over eight entries that a swipe steps, a three-page pager whose
-- indicators a tap selects, two tabs, a dropdown of places that the script fills, and an effect clipped by
-- the rect mask above it. The selected entry and the current page name their marker objects, so the UI dump
-- shows them.
UI_Sample_Scroll_Panel = {}

function UI_Sample_Scroll_Panel.Awake(panel)
  local marker = panel:Find("Selected")
  local cards = panel:Find("Cards"):GetComponent("EnhancedScrollView2D")
  cards.onInitializeItemLua = function(card, index) end
  cards.onItemSelectedLua = function(card, index, selected)
    if selected then
      marker.name = "Selected: entry " .. index
      Debug.Log("UI_Sample_Scroll_Panel: entry " .. index .. " is selected (" .. card.name .. ")")
    end
  end
  cards:InitItems(8)

  local behaviour = panel:GetComponent("LuaBehaviour")
  local pager = panel:Find("Pages"):GetComponent("PageScrollTool")
  pager.onInitBottomItemLua = function(dot, page)
    behaviour:AddClick(dot, function() pager:OnBottomClick(page) end)
  end
  -- The pager paints its indicators every frame of a glide: the log tells only a change of page.
  local shown = nil
  pager.OnShowBottomItemLua = function(dot, page, current)
    dot.name = current and ("Dot" .. page .. " (current)") or ("Dot" .. page)
    if current and page ~= shown then
      shown = page
      Debug.Log("UI_Sample_Scroll_Panel: page " .. page .. " is current")
    end
  end
  pager:InitPages(3)

  local choice = panel:Find("Choice"):GetComponent("DropDownHelper")
  choice.OnOptionsChanged = function(index)
    Debug.Log("UI_Sample_Scroll_Panel: place " .. index .. " is chosen")
  end
  choice:AddOption("Meadow", true, false)
  choice:AddOption("Harbour", false, false)
  choice:AddOption("Isle", false, true)
end
