-- The sample battle HUD: a damage number and an absorb text over a fighter, its HP bar, a three-second
-- count-down, and a stick whose axes are logged once a second while the panel is open.
UI_Sample_Battle_Panel = {}

function UI_Sample_Battle_Panel.Awake(panel)
  local fighter = OrvoBattleEngine.GetActorRoot()
  local hud = panel:Find("BattleHud"):GetComponent("TextHPValueCtrl")
  hud:SetPoolItemData()
  hud:DisplayTextDamage(-250, fighter)
  hud:DisplayTexAbsorb("absorbed", fighter)
  panel:Find("HpBar"):GetComponent("HPBarFollow").FollowGameObject = fighter
  panel:Find("CountDown"):GetComponent("BattleCountDown"):SetStartTime(3)
  Debug.Log("UI_Sample_Battle_Panel: the HUD is up over " .. fighter.name)
  Routine.Start(function()
    for second = 1, 4 do
      Routine.WaitSeconds(1)
      Debug.Log(string.format("UI_Sample_Battle_Panel: axes %.2f %.2f", Joyra.VzInputManager.GetAxis("Horizontal"),
                              Joyra.VzInputManager.GetAxis("Vertical")))
    end
  end)
end
