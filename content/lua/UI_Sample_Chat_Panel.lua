-- The sample chat panel: a line of emoji rich text with a link, and an emoji-aware input field. Every change
-- of the field passes through Str.DeleteInvalidChar, which here drops "~" and shows the text on the chat line;
-- the GM command "/log" opens the platform's log viewer.
UI_Sample_Chat_Panel = {}

Str = Str or {}
function Str.DeleteInvalidChar(text)
  local clean = text:gsub("~", "")
  if clean == "/log" then Lumbra.LuaHelper.ShowLogForGM() end
  if UI_Sample_Chat_Panel.chat then UI_Sample_Chat_Panel.chat.text = clean end
  return clean
end

function UI_Sample_Chat_Panel.Awake(panel)
  local chat = panel:Find("ChatText"):GetComponent("EmojiText")
  chat.HrefClickAction = function(name) Debug.Log("UI_Sample_Chat_Panel: link " .. name) end
  UI_Sample_Chat_Panel.chat = chat
end
