#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/UIEvent.h"
#include "engine/script/LuaFunction.h"
#include "ui/HrefInfo.h"

#include <string>
#include <vector>

// A text with picture tags `<quad name=N size=S width=W />` and link tags `<a href=name>label</a>`. Each
// picture tag gets an image child (reused by position) over the square the text generator reserves for the
// tag, its sprite the Icon-table asset named N; a click on a link label raises onHrefClick with the name and
// then calls luaFunction(name, box centre, world point, rectangle centre).
class TextPic : public engine::Text, public engine::PointerClickHandler {
 public:
  using HrefClickEvent = engine::UIEvent<const std::string&>;

  HrefClickEvent& onHrefClick() { return m_OnHrefClick; }
  engine::LuaFunction m_luaFunction;

  // Marks the mesh dirty, then rebuilds the output text and the picture images.
  void SetVerticesDirty() override;
  const std::u16string& outputText() const { return m_OutputText; }
  const std::u16string& laidOutText() const override { return m_OutputText; }
  const std::vector<HrefInfo>& hrefInfos() const { return m_HrefInfos; }
  const std::vector<engine::Ref<engine::Image>>& images() const { return m_ImagesPool; }
  float preferredWidth() override { return PreferredWidthOf(m_OutputText); }
  float preferredHeight() override { return PreferredHeightOf(m_OutputText); }
  // The link boxes follow the laid-out text: a text or layout change since the last fill lays it out first.
  void OnPointerClick(engine::PointerEventData& eventData) override;

 protected:
  void OnDestroy() override { m_luaFunction.Release(); }
  void OnPopulateMesh(engine::VertexHelper& vh) override;
  // Lays the text out again when its text or layout changed, so the picture images stand over their tags
  // in every frame, not only in frames that draw the text.
  void LateUpdate() override { GetMesh(); }

 private:
  void UpdateQuadImage();
  engine::Image* PoolImage(size_t tag);

  std::vector<engine::Ref<engine::Image>> m_ImagesPool;
  std::vector<int> m_ImagesVertexIndex;
  std::u16string m_OutputText;
  std::vector<HrefInfo> m_HrefInfos;
  HrefClickEvent m_OnHrefClick;
};

// Logs the links clicked on the TextPic of its object ("点击了 " and the name) while enabled.
class testHref : public engine::Component {
 public:
  engine::Ref<TextPic> textPic;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int listener_ = 0;
};
