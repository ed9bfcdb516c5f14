-- Entry script of the sample content: the frame runs this file, then calls Main().
Debug.Log("Main.lua: loaded")

function Main()
  Debug.Log("Main: client constants GM_GAMECLIENT=" .. tostring(GM_GAMECLIENT) .. ", data folder "
    .. Lumbra.Util.DataPath)
end
