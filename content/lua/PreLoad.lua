-- Shared helpers the game scripts expect before they load.
Debug.Log("PreLoad: loaded")

json = require("cjson")
