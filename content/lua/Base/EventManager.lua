-- Global events the frame raises by name (EventManager.OnGlobalEvent(name, ...)).
Debug.Log("Base/EventManager: loaded")

EventManager = EventManager or {}

function EventManager.OnGlobalEvent(name, ...)
  Debug.Log("EventManager.OnGlobalEvent: " .. tostring(name))
end
