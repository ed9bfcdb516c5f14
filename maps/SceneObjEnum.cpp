/*
 * Turns the map scenes' enum values into names and scene points back into values. The name tables
 * are indexed by the enum's number, and both the lookup by name and the choice of root node rest
 * on that numbering. An enumerator added or moved in the header therefore needs the same change in
 * its table and, for scene points, in the root ranges.
 */
#include "maps/SceneObjEnum.h"

#include <array>

namespace {

// Entry i names value i, from 0 to 30. A missing line would shift the names after it and leave a
// null at the end.
constexpr std::array<const char*, 31> kSceneObjNames = {"None",
                                                        "PF_Born",
                                                        "PF_Start",
                                                        "PF_Home",
                                                        "PF_Arena",
                                                        "PF_RankList",
                                                        "PF_BossDoor",
                                                        "PF_Island",
                                                        "PF_Statue",
                                                        "PF_EndlessCity",
                                                        "PF_AirShip",
                                                        "PF_SpecialAmuse",
                                                        "PF_Institute",
                                                        "PF_Businessman",
                                                        "PF_AwakeWay",
                                                        "AF_Arena",
                                                        "AF_RankList",
                                                        "AF_BossDoor",
                                                        "AF_Island",
                                                        "AF_EndlessCity",
                                                        "AF_AirShip",
                                                        "Npc_1",
                                                        "Npc_2",
                                                        "Npc_3",
                                                        "Npc_4",
                                                        "Npc_5",
                                                        "Other_Door",
                                                        "Other_Born0",
                                                        "Other_BornPet",
                                                        "Other_StatueAnchor",
                                                        "SceneFuncObj_Num"};

// Same rule as above: the position is the enumerator's value, 0 to 7.
constexpr std::array<const char*, 8> kClickNames = {"None",      "Walk",   "PointFunc",   "AreaFunc",
                                                    "OwnPlayer", "OwnPet", "OtherPlayer", "OtherPet"};
constexpr std::array<const char*, 5> kLoadNames = {"None", "OwnPlayer", "OtherPlayer", "Pet", "Npc"};

template <size_t N>
const char* NameIn(const std::array<const char*, N>& names, int value) {
  // Values outside the table give empty text instead of reading past it. The names are literals,
  // so the returned pointer stays valid.
  return value >= 0 && value < static_cast<int>(N) ? names[static_cast<size_t>(value)] : "";
}

}  // namespace

std::string SceneObjEnumName(SceneObjEnum value) {
  const int v = static_cast<int>(value);
  // The count has an entry too, so 30 gives its name, while 40 gives "40".
  if (v >= 0 && v < static_cast<int>(kSceneObjNames.size())) return kSceneObjNames[static_cast<size_t>(v)];
  return std::to_string(v);
}

std::string_view SceneObjRootName(SceneObjEnum value) {
  const int v = static_cast<int>(value);
  // The ranges follow the enumerators' name prefixes: 17 is AF_BossDoor and gives "AF_root". A
  // point added inside a group moves the limits of the groups after it.
  if (v >= 1 && v <= 14) return "PF_root";
  if (v >= 15 && v <= 20) return "AF_root";
  if (v >= 21 && v <= 25) return "Npc_root";
  if (v >= 26 && v <= 29) return "Other_root";
  return {};
}

bool SceneObjEnumFromName(std::string_view name, SceneObjEnum& value) {
  // Set first, so the caller's variable never keeps an old value when the name is not found.
  value = SceneObjEnum::None;
  // Starts after None and stops before the count, so neither of those names is accepted although
  // both are in the table.
  for (int v = 1; v < static_cast<int>(SceneObjEnum::SceneFuncObj_Num); ++v) {
    // With a string_view on the left this compares the characters, not the pointers.
    if (name == kSceneObjNames[static_cast<size_t>(v)]) {
      value = static_cast<SceneObjEnum>(v);
      return true;
    }
  }
  return false;
}

const char* SceneClickObjTypeEnumName(SceneClickObjTypeEnum value) {
  return NameIn(kClickNames, static_cast<int>(value));
}

const char* LoadModelTypeName(LoadModelType value) { return NameIn(kLoadNames, static_cast<int>(value)); }
