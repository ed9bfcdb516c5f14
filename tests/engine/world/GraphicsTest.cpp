#include "engine/world/Graphics.h"

#include "engine/world/Material.h"
#include "engine/world/RenderTexture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace engine;

RenderTexturePtr Texture(int w, int h, const Color& fill) {
  auto t = std::make_shared<RenderTexture>(w, h, 0);
  t->name = "src";
  t->Create();
  t->Fill(fill);
  return t;
}

// Guards a blit: the pixels copied (scaled to the destination), the pass and the properties recorded.
TEST(GraphicsTest, BlitCopiesAndRecords) {
  Graphics::ClearBlitLog();
  auto src = Texture(2, 2, Color(0, 1, 0, 1));
  src->pixels[0] = 7;  // top-left red
  auto dst = std::make_shared<RenderTexture>(4, 4, 0);
  dst->name = "dst";
  Material mat(Shader("Blur"));
  mat.SetFloat("_Amount", 0.5f);
  Graphics::Blit(src, dst, mat, 1);
  ASSERT_TRUE(dst->IsCreated());
  EXPECT_EQ(dst->pixels[0], 7);
  EXPECT_EQ(dst->pixels[4], 7);      // (1, 0) samples (0, 0)
  EXPECT_EQ(dst->pixels[2 * 4], 0);  // (2, 0) samples (1, 0)
  EXPECT_EQ(dst->pixels[2 * 4 + 1], 255);
  Graphics::Blit(dst, nullptr, mat, 0);  // nothing to draw into
  Graphics::Blit(dst, src);
  ASSERT_EQ(Graphics::BlitLog().size(), 2u);
  const BlitRecord& r = Graphics::BlitLog()[0];
  EXPECT_EQ(r.source, "src");
  EXPECT_EQ(r.dest, "dst");
  EXPECT_EQ(r.shader, "Blur");
  EXPECT_EQ(r.pass, 1);
  EXPECT_EQ(r.floats.at("_Amount"), 0.5f);
  EXPECT_EQ(Graphics::BlitLog()[1].pass, -1);
  EXPECT_TRUE(Graphics::BlitLog()[1].shader.empty());
}

// Guards the temporaries' count: only textures taken as temporaries are released by ReleaseTemporary.
TEST(GraphicsTest, TemporariesAreCounted) {
  auto a = RenderTexture::GetTemporary(8, 4);
  auto b = RenderTexture::GetTemporary(8, 4);
  EXPECT_TRUE(a->IsCreated());
  EXPECT_EQ(a->pixels.size(), 8u * 4 * 4);
  EXPECT_EQ(RenderTexture::TemporaryCount(), 2);
  auto other = Texture(1, 1, Color::White());
  RenderTexture::ReleaseTemporary(other);
  RenderTexture::ReleaseTemporary(nullptr);
  EXPECT_TRUE(other->IsCreated());
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(a);
  EXPECT_FALSE(a->IsCreated());
  EXPECT_EQ(RenderTexture::TemporaryCount(), 1);
  RenderTexture::ReleaseTemporary(b);
  EXPECT_EQ(RenderTexture::TemporaryCount(), 0);
}

// Guards the shader lookup: only included shaders are found, one object per name.
TEST(GraphicsTest, FindsIncludedShaders) {
  EXPECT_FALSE(Shader::Find("Hidden/Blur"));
  Shader::Include("Hidden/Blur");
  Shader::Include("Hidden/Blur");
  auto s = Shader::Find("Hidden/Blur");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "Hidden/Blur");
  EXPECT_EQ(Shader::Find("Hidden/Blur"), s);
  Material m(*s);
  EXPECT_EQ(m.shader, "Hidden/Blur");
}

}  // namespace
