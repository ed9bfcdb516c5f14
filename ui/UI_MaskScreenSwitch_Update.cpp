/*
 * Takes a picture of the canvases, hands it to the mask image's material and exposes that
 * material's progress value. TryPlay runs Play as a routine, which sets m_Material once the mask
 * image is there; until then Step reads 0, and SetStep and SetPicture leave the screen unchanged.
 */
#include "ui/UI_MaskScreenSwitch_Update.h"

#include "engine/canvas/CanvasRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

constexpr const char* kProgress = "_Progress";

}  // namespace

float UI_MaskScreenSwitch_Update::Step() const { return m_Material ? m_Material->GetFloat(kProgress) : 0.f; }

void UI_MaskScreenSwitch_Update::SetStep(float step) {
  if (m_Material) m_Material->SetFloat(kProgress, step);
}

void UI_MaskScreenSwitch_Update::TryPlay(engine::LuaFunction _kCompleteFunc) {
  StartRoutine(Play(std::move(_kCompleteFunc)));
}

void UI_MaskScreenSwitch_Update::SetPicture(engine::TexturePtr texture) {
  // m_tex keeps hold of the texture, because the material is given just its name.
  m_tex = std::move(texture);
  if (m_Material) m_Material->SetTexture("_MainTex", m_tex->name);
}

engine::Routine UI_MaskScreenSwitch_Update::Play(engine::LuaFunction complete) {
  // Off before the wait, so that the mask is not in its own picture.
  if (engine::Image* mask = m_ImageMask.Get()) mask->GetGameObject().SetActive(false);
  co_await engine::EndOfFrame();
  // Read again after the wait: the image may be gone by now, and `complete` is called even then.
  if (engine::Image* mask = m_ImageMask.Get()) {
    m_Material = mask->material();
    const engine::Application& app = GetEngine().App();
    engine::RgbaImage shot = engine::RenderCanvases(GetEngine(), app.screenWidth, app.screenHeight);
    auto texture = std::make_shared<engine::Texture>();
    texture->name = "MaskScreenShot";
    texture->width = shot.width;
    texture->height = shot.height;
    texture->pixels = std::move(shot.pixels);
    // Byte 3 of each 4-byte pixel is alpha: two pixels get bytes 3 and 7 set.
    for (size_t i = 3; i < texture->pixels.size(); i += 4) texture->pixels[i] = 255;  // RGB: opaque
    SetPicture(std::move(texture));
  }
  if (engine::Image* mask = m_ImageMask.Get()) mask->GetGameObject().SetActive(true);
  complete.Call();
}

void UI_MaskScreenSwitch_Update::MakeTextureTransparent() {
  auto clear = std::make_shared<engine::Texture>();
  clear->name = "MaskClear";
  clear->width = clear->height = 1;
  clear->pixels = {0, 0, 0, 0};
  SetPicture(std::move(clear));
  SetStep(0);
}
