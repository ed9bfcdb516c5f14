#pragma once

#include "engine/anim/FloatTween.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Text.h"
#include "engine/core/Component.h"
#include "ui/TextPattern.h"

#include <memory>
#include <string>
#include <vector>

// Makes the colour tags of a rich text follow the alpha of the text's colour: every "color=#rrggbb[aa]" gets
// the current alpha as its last two hex digits whenever the text or its colour changes. Does nothing for a
// text without rich text.
class TextAlphaAdapter : public engine::Component {
 public:
  engine::Ref<engine::Text> text;

  // The tag with the alpha `alpha` (0..1) as two lower-case hex digits in place of any it had.
  static std::string RewriteTag(const std::string& tag, float alpha);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Rewrite();
  std::unique_ptr<TextPattern> regex;
  int callback_ = 0;
  bool started_ = false;
};

// Types ShowWord out: at eased factor f the text shows its first ceil((1 − f) × from + f × to) characters.
class TweenTextWord : public engine::FloatTween {
 public:
  engine::Ref<engine::Text> mText;
  std::string ShowWord;

  // Gets or adds the tween on the label's object and starts it; a duration of 0 or less shows the end at once.
  static TweenTextWord* Begin(engine::Text& label, float from, float to, float duration, float delay);

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};

enum class GradientMode { Global = 0, Local = 1 };
enum class GradientDir { Vertical = 0, Horizontal = 1, DiagonalLeftToRight = 2, DiagonalRightToLeft = 3 };

// Colours the vertices of the graphic on its object with two colours: across the whole mesh (Global) or
// within every quad (Local), multiplied by each vertex's colour. Unless overwriteAllColor, only vertices
// that still have the graphic's own colour are recoloured.
class Gradient : public engine::MeshModifier {
 public:
  GradientMode gradientMode = GradientMode::Global;
  GradientDir gradientDir = GradientDir::Vertical;
  bool overwriteAllColor = false;
  engine::Color vertex1 = engine::Color::White();
  engine::Color vertex2 = engine::Color::Black();
  engine::Ref<engine::Graphic> targetGraphic;

  void ModifyMesh(engine::VertexHelper& vh) override;

 protected:
  void Start() override;

 private:
  std::vector<engine::UIVertex> vertexList;
};

// A text whose best fit takes the largest size, from the maximum down, at which every character shows;
// VisibleLines is the line count of the last layout.
class ShrinkText : public engine::Text {
 public:
  int VisibleLines() const { return visibleLines_; }

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  int visibleLines_ = 0;
};
