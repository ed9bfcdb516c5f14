#pragma once

#include <string>
#include <string_view>

// The town's named scene points; each name is the scene node name of its point.
enum class SceneObjEnum {
  None = 0,
  PF_Born = 1,
  PF_Start = 2,
  PF_Home = 3,
  PF_Arena = 4,
  PF_RankList = 5,
  PF_BossDoor = 6,
  PF_Island = 7,
  PF_Statue = 8,
  PF_EndlessCity = 9,
  PF_AirShip = 10,
  PF_SpecialAmuse = 11,
  PF_Institute = 12,
  PF_Businessman = 13,
  PF_AwakeWay = 14,
  AF_Arena = 15,
  AF_RankList = 16,
  AF_BossDoor = 17,
  AF_Island = 18,
  AF_EndlessCity = 19,
  AF_AirShip = 20,
  Npc_1 = 21,
  Npc_2 = 22,
  Npc_3 = 23,
  Npc_4 = 24,
  Npc_5 = 25,
  Other_Door = 26,
  Other_Born0 = 27,
  Other_BornPet = 28,
  Other_StatueAnchor = 29,
  SceneFuncObj_Num = 30,  // a count, never looked up
};

// What a tap in a map scene hit.
enum class SceneClickObjTypeEnum {
  None = 0,
  Walk = 1,
  PointFunc = 2,
  AreaFunc = 3,
  OwnPlayer = 4,
  OwnPet = 5,
  OtherPlayer = 6,
  OtherPet = 7,
};

// Which character's model finished loading, as the model-loaded callback reports it.
enum class LoadModelType {
  None = 0,
  OwnPlayer = 1,
  OtherPlayer = 2,
  Pet = 3,
  Npc = 4,
};

// The enumerator's name; a value without a name gives its decimal text (so it still names a node).
std::string SceneObjEnumName(SceneObjEnum value);
// The root under which a point's node lies ("PF_root", "AF_root", "Npc_root", "Other_root"); empty for None and
// the count.
std::string_view SceneObjRootName(SceneObjEnum value);
// The point whose name is exactly `name` (case-sensitive) among 1..29; false with None when there is none.
bool SceneObjEnumFromName(std::string_view name, SceneObjEnum& value);

const char* SceneClickObjTypeEnumName(SceneClickObjTypeEnum value);
const char* LoadModelTypeName(LoadModelType value);
