/*
 * Gives Lua the adventure map, its challenge view and the dungeon markers through three
 * registrations that share only the Lua state. Members are bound by pointer where the signature
 * allows it, and by small lambdas where a result must be repacked.
 */
#include "maps/bind/WorldMapBind.h"

#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "engine/script/VectorValues.h"
#include "maps/AdvChallengeCtrl.h"
#include "maps/AdventureMapCtrl.h"
#include "maps/DungeonMapPect.h"

#include <tuple>

using engine::script::Class;

void BindWorldMap(lua_State* L) {
  using M = AdventureMapCtrl;
  Class<M, engine::Component>(L, "AdventureMapCtrl")
      .Method("InitCallback", &M::InitCallback)
      .Method(
          "GetCurrentCamPosAndRot",
          +[](M& m) {
            // The native call returns a single aggregate. Unpacking it into a tuple keeps the
            // order scripts rely on: position first, then Euler angles.
            auto [pos, euler] = m.GetCurrentCamPosAndEuler();
            return std::make_tuple(pos, euler);
          })
      // A setter: scripts assign it (map.EnableTap = false) or call it; the method is found first on reads.
      .Method("EnableTap", &M::EnableTap)
      .Property("EnableTap", &M::TapSetUp, &M::EnableTap)
      .Field("IsCanMoveCamera", &M::IsCanMoveCamera)
      .Field("CurvePect", &M::m_CurvePect);
  using C = AdvChallengeCtrl;
  // EnableCtrl is one property built from two members: reading it calls CtrlEnabled, writing it
  // calls EnableCtrl.
  Class<C, engine::Component>(L, "AdvChallengeCtrl")
      .Method("Focus", &C::Focus)
      .Method("Back", &C::Back)
      .Method("Reset", &C::Reset)
      .Method("GetBossAnchor", &C::GetBossAnchor)
      .Field("LuaSelf", &C::LuaSelf)
      .Field("TapAction", &C::TapAction)
      .Property(
          "EnableCtrl", +[](C& c) { return c.CtrlEnabled(); }, +[](C& c, bool on) { c.EnableCtrl(on); });
  Class<DungeonMapPect, engine::Component>(L, "DungeonMapPect").Field("AreaPect", &DungeonMapPect::m_AreaPect);
}
