-- The dialogue presentation. The native player (DialogueMgr) calls OnStartCallBack for each action of a step
-- it enters, OnEndCallBack for each action it ends and OnCloseUICallBack when a stage closes; each line is
-- typed on the sample dialogue panel, and once it has been shown its action tells the player what comes next.
GL_DialogueCtrl = GL_DialogueCtrl or {}

local Event = DialogueMgr.eEventType

-- Lines by step index: speaker, text and the event that follows the line. Step indexes without a line (a
-- portrait, a sound) only live along with their step.
local lines = {
  [101] = { "Keeper", "A trivvet egg, still warm.", Event.ET_GO_NEXT_STEP },
  [102] = { "Keeper", "Take it home and keep it safe.", Event.ET_CLOSE_STAGE },
}

local function Parts()
  local panel = GL_DialogueCtrl.panel
  if not panel then return nil end
  local line = panel:Find("Line")
  return panel:Find("Speaker"):GetComponent("TextPic"), line:GetComponent("TextPic"), line:GetComponent("DramaWordPlay")
end

function GL_DialogueCtrl.OnStartCallBack(action)
  local index = action:GetStepInfo().step_index
  Debug.Log("GL_DialogueCtrl.OnStartCallBack: stage " .. action.DStageID .. ", step " .. action.DStepID ..
            ", index " .. index)
  local line = lines[index]
  local speaker, text, typing = Parts()
  if not line or not typing then return end
  speaker.text = line[1]
  text.text = ""
  typing.onPlayFinishedLua = function() action:DialogueFireEvent(line[3], 0) end
  typing:PlayDrama(line[2], 30)
end

function GL_DialogueCtrl.OnEndCallBack(stageId, stepIndex)
  Debug.Log("GL_DialogueCtrl.OnEndCallBack: stage " .. stageId .. ", index " .. stepIndex)
end

function GL_DialogueCtrl.OnCloseUICallBack()
  Debug.Log("GL_DialogueCtrl.OnCloseUICallBack")
  local _, _, typing = Parts()
  if typing then typing.onPlayFinishedLua = nil end
end

-- The developer dialogue scene's entry: plays the stage (the actor and partner only matter to a full UI).
function GL_DialogueCtrl.CustomPlayStage(stageId, actorId, x, y, scale, peltoId)
  Debug.Log("GL_DialogueCtrl.CustomPlayStage: stage " .. stageId .. ", actor " .. actorId .. ", partner " .. peltoId)
  Lumbra.LuaHelper.GetDialogueMgr():PlayStage(stageId)
end

-- Opens the sample dialogue panel, then plays the stage on it.
function GL_DialogueCtrl.PlaySample(stageId)
  PanelManager.GetInst():CreatePanel("UI_Sample_Dialogue_Panel", function(self, panel)
    Debug.Log("Game: panel " .. panel.name .. " is open")
    GL_DialogueCtrl.panel = panel
    Lumbra.LuaHelper.GetDialogueMgr():PlayStage(stageId)
  end)
end
