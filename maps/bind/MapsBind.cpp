/*
 * Registers all map scene bindings in one call: first the enums, built here from their name
 * functions, then the classes through one function per area.
 */
#include "maps/bind/MapsBind.h"

#include "engine/script/Bind.h"
#include "maps/SceneObjEnum.h"
#include "maps/bind/AdventureBind.h"
#include "maps/bind/GenericMapBind.h"
#include "maps/bind/WorldMapBind.h"
#include "maps/bind/StoryBind.h"
#include "maps/bind/TownBind.h"
#include "maps/bind/GuildBind.h"
#include "maps/bind/HomeBind.h"
#include "maps/bind/IsleBind.h"
#include "maps/bind/RaycastBind.h"

#include <string>
#include <vector>

namespace {

void BindSceneEnums(lua_State* L) {
  // Filled completely before any c_str() is taken, which is why there are two loops: a push_back
  // that regrows the vector moves the strings and would leave earlier pointers dangling.
  static std::vector<std::string> names;  // the enumerator names outlive the call
  names.clear();
  const int count = static_cast<int>(SceneObjEnum::SceneFuncObj_Num);
  // The bound is inclusive, so SceneFuncObj_Num is itself registered, as the last value. Counting
  // like this relies on enumerators that run from 0 without gaps.
  for (int v = 0; v <= count; ++v) names.push_back(SceneObjEnumName(static_cast<SceneObjEnum>(v)));
  std::vector<std::pair<const char*, double>> points;
  for (int v = 0; v <= count; ++v) points.emplace_back(names[static_cast<size_t>(v)].c_str(), v);
  engine::script::detail::BindEnum(L, "SceneObjEnum", nullptr, points);

  std::vector<std::pair<const char*, double>> clicks;
  // OtherPet here and Npc below act as the last enumerators: one added after them stays unknown to
  // scripts until the bound is moved.
  for (int v = 0; v <= static_cast<int>(SceneClickObjTypeEnum::OtherPet); ++v)
    clicks.emplace_back(SceneClickObjTypeEnumName(static_cast<SceneClickObjTypeEnum>(v)), v);
  engine::script::detail::BindEnum(L, "SceneClickObjTypeEnum", nullptr, clicks);

  std::vector<std::pair<const char*, double>> loads;
  for (int v = 0; v <= static_cast<int>(LoadModelType::Npc); ++v)
    loads.emplace_back(LoadModelTypeName(static_cast<LoadModelType>(v)), v);
  engine::script::detail::BindEnum(L, "LoadModelType", nullptr, loads);
}

}  // namespace

void BindMaps(lua_State* L) {
  BindSceneEnums(L);
  BindRaycast(L);
  BindStory(L);
  BindAdventureStage(L);
  BindGenericMap(L);
  BindWorldMap(L);
  BindTown(L);
  BindGuild(L);
  BindHome(L);
  BindIsle(L);
}
