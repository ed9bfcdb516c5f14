#pragma once

#include "engine/core/Object.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

// One stage row of "normal/DialogueBase": its id and its "step_index" cells as read.
struct DStageInfo {
  int StageID = 0;
  int DoNotOperating = 0;  // not filled by the loader
  std::vector<nlohmann::json> DStepInfoObjList;
};

// One action of a step: the full step value and its step number (value mod 100). Scripts may make and
// change one too.
struct DStepInfo : engine::Object, std::enable_shared_from_this<DStepInfo> {
  int stage_id = 0;
  int step_index = 0;
  int step_id = 0;
};

// The dialogue model's vocabulary; the native player does not use them.
enum class eDSActionType {
  AT_NONE = 0,
  AT_ENTRANCE = 1,
  AT_DEPARTURE = 2,
  AT_DIALOGUE = 3,
  AT_ANIMATION = 4,
  AT_NUM = 5
};

struct DStepBtnInfo {
  int btn_type = 0;
  int btn_string_id = 0;
  int btn_to = 0;
};
