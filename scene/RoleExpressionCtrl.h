#pragma once

#include "engine/core/Component.h"

#include <map>
#include <string>
#include <vector>

enum class RoleExpressionType { Normal = 0, Smile = 1, Num = 2 };

// One face of a character: its colour and normal textures (by asset name).
struct ExpressionData {
  RoleExpressionType expType = RoleExpressionType::Normal;
  std::string mainTex;
  std::string normalTex;
};

// On a character model with swappable faces: puts an expression's textures on the face renderer's own
// material.
class RoleExpressionCtrl : public engine::Component {
 public:
  const char* TypeName() const override { return "RoleExpressionCtrl"; }

  engine::Ref<engine::GameObject> faceRoot;
  // A template names the face by its path below the model; it is looked up at start when faceRoot is unset.
  std::string faceRootPath;
  std::vector<ExpressionData> expressions;

  // "_MainTex" and "_BumpMap" of the face's first material; an expression missing from the list, or a face
  // without a renderer or material, is logged and changes nothing.
  void SetExpression(RoleExpressionType _type);

 protected:
  // Finds the face by its path when needed, and indexes the list by expression (a repeated expression keeps
  // its first entry).
  void Start() override;

 private:
  std::map<RoleExpressionType, ExpressionData> expDics;
};
