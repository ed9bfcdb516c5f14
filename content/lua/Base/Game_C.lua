-- The client half of the game table: the frame calls Game.OnInitOK after start-up and Game.Clear on reset.
Debug.Log("Base/Game_C: loaded")

Game = Game or {}

local frames = 0

local function CountFrames()
  frames = frames + 1
  if frames == 30 then Debug.Log("Game: 30 frames beaten") end
end

function Game.OnInitOK()
  Debug.Log("Game.OnInitOK: app " .. Lumbra.AppConst.AppName .. ", encoded " .. json.encode({ ok = true }))
  FrameBeat:Add(CountFrames)
  local LuaHelper = Lumbra.LuaHelper
  LuaHelper.RegesiterTimerCallBack(function(point, scalable)
    Debug.Log("Game: time point " .. point .. " on the " .. (scalable and "scalable" or "normal") .. " timer")
  end)
  LuaHelper.RegisterNormalTimePoint(10)
  LuaHelper.RegisterScalableTimePoint(10)
  Debug.Log("Game: name check " .. tostring(LuaHelper.IsValidName("名字")) .. ", chat " ..
            LuaHelper.FilterWord("你是笨蛋", "*"))
  local languages = json.decode(ResourceManager.LoadMultiVersionConfig("ui/LanguageType"))
  Debug.Log("Game: config table ui/LanguageType has " .. #languages.id .. " rows, the first " ..
            languages.language_name[1] .. "; text HINT 1: " .. LanguageService.Instance:GetFromFile(TextType.HINT, 1))
  Routine.Start(function()
    Routine.WaitSeconds(0.5)
    Debug.Log("Game: half a second in")
    Debug.Log("Game: facade platform " .. LuaHelper.GetPlatformFlag() .. ", system language " ..
              LuaHelper.GetSystemLanguageName() .. ", launcher language " .. LuaHelper.GetNowCSLanguage() ..
              ", server seconds " .. tostring(LuaHelper.GetCurTime() > 0) .. ", overlay " ..
              tostring(LuaHelper.GetNetConnectingControl() ~= nil) .. ", UITools " ..
              tostring(LuaHelper.GetType("UITools") ~= nil))
  end)
  -- A pooled actor: load its template into a pool, spawn one, and give it back half a second later.
  ResourceManager.LoadPrefabAsyncAndCreatePool("Sample_Actor", function(pool)
    Debug.Log("Game: pool " .. pool.Name .. " is ready")
    local actor = ResourceManager.LoadPrefabSyncAndCreateActorCtrl(1, 1, 0, 0, 0, 0, 1, "Sample_Actor", 100)
    Debug.Log("Game: actor spawned, in use " .. tostring(actor:IsInitialized()))
    actor:Hurt()
    Debug.Log("Game: actor " .. actor.m_kAnimCtrl:GetAnimLength(AnimType.HURT) .. " s hurt, on its chest socket " ..
              actor:GetRoot(RootType.CHEST).name)
    actor:Release(0.5)
    Routine.Start(function()
      Routine.WaitSeconds(0.6)
      Debug.Log("Game: actor given back, in use " .. tostring(actor:IsInitialized()))
    end)
  end)
  local audio = LuaHelper.GetAudioManager()
  if audio and audio:Init() then
    audio:SetBgmVolume(1)
    audio:SetSEVolume(1)
    audio:Play(SoundType.BGM, 6)
  end
  -- Two scene groups: the meadow, then the harbour, each behind the loading screen on its first visit.
  require("UI_Loading_Panel")
  local Scenes = SceneSchedulerNative
  Scenes.AddScene(1, "Sample_Meadow")
  Scenes.SetMainScene(1, "Sample_Meadow")
  Scenes.AddScene(2, "Sample_Harbour")
  Scenes.SetMainScene(2, "Sample_Harbour")
  Scenes.AddScene(3, "Sample_Map")
  Scenes.SetMainScene(3, "Sample_Map")
  Scenes.AddScene(4, "Sample_Walk")
  Scenes.SetMainScene(4, "Sample_Walk")
  Scenes.AddScene(5, "Sample_Town")
  Scenes.SetMainScene(5, "Sample_Town")
  Scenes.AddScene(6, "Sample_Adventure")
  Scenes.SetMainScene(6, "Sample_Adventure")
  Scenes.AddScene(7, "Sample_Guild")
  Scenes.SetMainScene(7, "Sample_Guild")
  Scenes.Goto(1, nil, function()
    Debug.Log("Game: scene group 1 is shown")
    -- The meadow brings a battle camera rig: the camera and scene sample skill plays on it.
    SampleSkill.PlayCamera()
    Routine.Start(function()
      Routine.WaitSeconds(0.5)
      Scenes.Goto(2, nil, function()
        Debug.Log("Game: scene group 2 is shown")
        -- Then the sample map scene, whose follow camera a drag zooms.
        Routine.Start(function()
          Routine.WaitSeconds(0.2)
          Scenes.Goto(3, nil, function()
            Debug.Log("Game: scene group 3 is shown")
            require("Sample_Map")
            SampleMap.Start(4)
            -- After the map's four seconds, the walk scene: a doll with its name bubble walks round a wall
            -- (DollWalkDemo).
            Routine.Start(function()
              Routine.WaitSeconds(4.5)
              Scenes.Goto(4, nil, function()
                Debug.Log("Game: scene group 4 is shown")
                -- Once the walker has stopped (six seconds), the sample adventure stage: the joystick walks
                -- the player through the gate to the level's left end, where the camera holds.
                Routine.Start(function()
                  Routine.WaitSeconds(6)
                  Scenes.Goto(6, nil, function()
                    Debug.Log("Game: scene group 6 is shown")
                    require("GL_AdventureLevelCtrl")
                    GL_AdventureLevelCtrl.AdventureEnter(nil, 1, 111)
                    -- After the stage's three and a half seconds, a dialogue stage typed on the sample dialogue
                    -- panel.
                    Routine.Start(function()
                      Routine.WaitSeconds(3.5)
                      require("GL_DialogueCtrl")
                      GL_DialogueCtrl.PlaySample(1001)
                      -- Once the dialogue has played, the sample town (Sample_Town.lua).
                      Routine.WaitSeconds(4)
                      Scenes.Goto(5, nil, function()
                        Debug.Log("Game: scene group 5 is shown")
                        require("Sample_Town")
                        SampleTown.Start()
                        -- After the town's tap, a sample panel over a blurred snapshot with its count-down
                        -- (UI_Sample_Blur_Panel.lua); once it has closed, the sample guild hall: its robots
                        -- wander, a tap reports the farthest object hit.
                        Routine.Start(function()
                          Routine.WaitSeconds(6.5)
                          require("UI_Sample_Blur_Panel")
                          UI_Sample_Blur_Panel.Open()
                          Routine.WaitSeconds(4.5)
                          Scenes.Goto(7, nil, function()
                            Debug.Log("Game: scene group 7 is shown")
                            require("Sample_Guild")
                            SampleGuild.Start()
                          end, nil, 0)
                        end)
                      end, nil, 0)
                    end)
                  end, nil, 0)
                end)
              end, nil, 0)
            end)
          end, nil, 0)
        end)
      end, nil, 0)
    end)
  end, nil, 0)
  -- The battle HUD sample, after every other sample's window: its panel opens 31 s in, and the input scripts
  -- hold its stick to the right for a few seconds.
  Routine.Start(function()
    Routine.WaitSeconds(31)
    require("UI_Sample_Battle_Panel")
    PanelManager.GetInst():CreatePanel("UI_Sample_Battle_Panel", function() end)
  end)
  -- The scroll aids' sample panel, on the left of the screen.
  require("UI_Sample_Scroll_Panel")
  PanelManager.GetInst():CreatePanel("UI_Sample_Scroll_Panel", function() end)
  -- Device services: a local notification an hour from now, and a screenshot shared with every platform.
  local push = LuaHelper.GetPushManager()
  if push then push:ShowNotifyDelay(1, 3600, 8, 22, "Trivvets", "Your creatures miss you") end
  Routine.Start(function()
    Routine.WaitSeconds(1)
    LuaHelper.GetVoskShareManager():OpenSomeChange({}, "Come and play",
      function() Debug.Log("Game: share screenshot starts") end,
      function() Debug.Log("Game: share screenshot written") end)
  end)
  -- A skill timeline on two actors of the battle formation.
  require("Sample_Skill")
  SampleSkill.Play()
  -- A recycling list of ten thousand entries at the left of the screen.
  require("UI_Sample_List_Panel")
  PanelManager.GetInst():CreatePanel("UI_Sample_List_Panel", function(self, panel)
    Debug.Log("Game: panel " .. panel.name .. " is open")
  end)
  require("UI_Sample_Panel")
  PanelManager.GetInst():CreatePanel("UI_Sample_Panel", function(self, panel)
    Debug.Log("Game: panel " .. panel.name .. " is open")
    -- Two overlapping panels, opened one after the other once the sample panel is up.
    require("UI_Sample_Cards")
    PanelManager.GetInst():CreatePanel("UI_Sample_Back_Panel", function(self, back)
      PanelManager.GetInst():CreatePanel("UI_Sample_Front_Panel", function(self, front)
        Debug.Log("Game: panels " .. back.name .. " and " .. front.name .. " are open")
        -- A chat line with emoji codes and a link, and an input field that the chat input script types into.
        require("UI_Sample_Chat_Panel")
        PanelManager.GetInst():CreatePanel("UI_Sample_Chat_Panel", function(self, chat)
          Debug.Log("Game: panel " .. chat.name .. " is open")
        end)
        -- The launch waits for the player's consent; it opens last, so it lies in front.
        if not Lumbra.GameManager.IsPrivacyOk then
          require("UI_Privacy_Panel")
          PanelManager.GetInst():CreatePanel("UI_Privacy_Panel", function() end)
        end
      end)
    end)
  end)
end

-- The push service's device token, handed over by the push connector once the device registers.
MessagePush = MessagePush or {}
function MessagePush:RequestSubmitTokenAndPhone(token, kind)
  Debug.Log("Game: push token received (" .. #token .. " characters, kind " .. kind .. ")")
end

-- The role has entered the game: from here the scripts drive it.
EnterGame = EnterGame or {}
function EnterGame.Enter(entered)
  Debug.Log("EnterGame.Enter(" .. tostring(entered) .. ")")
  -- The frame leaves the connection overlay of the role list up: the game takes over from here.
  UI_Waiting_Panel_Manager.GetInstance():HideUI(FloatType.NETCONNECTING)
  -- The login is over: its panel goes.
  LoginManager.Instance:CloseLogin()
end

function Game.Clear()
  Debug.Log("Game.Clear")
  FrameBeat:Remove(CountFrames)
  -- The scene groups are the session's: their scenes go now, while what they hold can still give it back.
  SceneSchedulerNative.ClearScene()
end
