-- The sample login, until the login screens exist: once the login panel is up it picks the server named in
-- the group's debug.json ("sample_server", a host:port address serving login and game) and logs in with the
-- sample account. The login ends in EnterGame.Enter.
local SampleLogin = {}

function SampleLogin.Start()
  Routine.Start(function()
    while not (LoginManager.Instance and LoginManager.Instance.LoginInited) do Routine.Yield() end
    local debug = Lumbra.LuaHelper.GetServerDebugFileContent()
    local server = debug ~= "" and json.decode(debug).sample_server or nil
    if not server then
      Debug.LogError("SampleLogin: the group's debug.json names no sample_server")
      return
    end
    Client.Zone = 1
    Client.LoginUrls = { server }
    Client.GameUrls = { server }
    local login = LoginManager.Instance
    login.Account = "sample"
    login.Password = "sample"
    Debug.Log("SampleLogin: logging in as sample on " .. server)
    login:Login()
  end)
end

return SampleLogin
