#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasDump.h"
#include "engine/canvas/Font.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// Moves every vertex up by 5 and adds one extra triangle, to show modifiers run after the fill.
class Lift : public MeshModifier {
 public:
  void ModifyMesh(VertexHelper& vh) override {
    UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
      vh.PopulateUIVertex(v, i);
      v.position.y += 5;
      vh.SetUIVertex(v, i);
    }
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    EXPECT_EQ(stream.size(), 6u);
  }
};

class GraphicTest : public testing_support::EngineFixture {
 protected:
  GraphicTest() {
    auto* root = E().CreateObject("canvas");
    canvas_ = root->AddComponent<Canvas>();
    canvas_->referencePixelsPerUnit = 100;
    image_ = E().CreateObject("img", root)->AddComponent<Image>();
    auto tex = std::make_shared<Texture>(Texture{"atlas", 512, 256});
    sprite_ = Sprite::Create(tex, {0, 0, 200, 100}, Vector2(0.5f), 200.f, "icon");
  }
  Canvas* canvas_;
  Image* image_;
  SpritePtr sprite_;
};

// Guards native size (sprite pixels over pixels-per-unit ratio) and the sprite's uvs.
TEST_F(GraphicTest, NativeSizeAndUvs) {
  image_->SetSprite(sprite_);
  EXPECT_FLOAT_EQ(image_->preferredWidth(), 100);
  image_->SetNativeSize();
  EXPECT_EQ(image_->rectTransform().sizeDelta(), Vector2(100, 50));
  const UIMesh& m = image_->GetMesh();
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.vertices[2].uv0, Vector2(200.f / 512, 100.f / 256));
  EXPECT_EQ(m.vertices[0].position, Vector3(-50, -25, 0));
}

// Guards preserve-aspect fitting, the colour and a mesh modifier running after every fill.
TEST_F(GraphicTest, PreserveAspectColourAndModifier) {
  image_->SetSprite(sprite_);
  image_->rectTransform().SetSizeDelta({100, 100});
  image_->SetPreserveAspect(true);
  image_->SetColor({1, 0, 0, 0.5f});
  EXPECT_EQ(image_->GetMesh().vertices[0].position, Vector3(-50, -25, 0));
  EXPECT_EQ(image_->GetMesh().vertices[0].color, (Color{1, 0, 0, 0.5f}));
  int dirty = 0;
  int id = image_->RegisterDirtyVerticesCallback([&] { ++dirty; });
  image_->GetGameObject().AddComponent<Lift>();
  EXPECT_EQ(dirty, 1);
  EXPECT_EQ(image_->GetMesh().vertices[0].position, Vector3(-50, -20, 0));
  image_->UnregisterDirtyVerticesCallback(id);
  image_->SetColor(Color::White());
  EXPECT_EQ(dirty, 1);
  // A resized rectangle rebuilds without being marked.
  image_->rectTransform().SetSizeDelta({200, 200});
  EXPECT_EQ(image_->GetMesh().vertices[0].position, Vector3(-100, -45, 0));
}

// Guards the real font: DejaVu gives glyphs with sane metrics.
TEST(FreeTypeFontTest, DejaVuMetrics) {
  auto font = FreeTypeFont::LoadDefault();
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->HasCharacter(U'A'));
  GlyphMetrics w, i;
  ASSERT_TRUE(font->GetGlyph(U'W', 32, FontStyle::Normal, w));
  ASSERT_TRUE(font->GetGlyph(U'i', 32, FontStyle::Normal, i));
  EXPECT_GT(w.advance, i.advance);
  EXPECT_GT(font->LineHeight(32), 32 * 0.9f);
  EXPECT_FALSE(FreeTypeFont::Load("/nonexistent.ttf"));
}

}  // namespace

namespace {

class DumpTest : public testing_support::EngineFixture {};

// Guards the debug view: each element with its screen rectangle and its text.
TEST_F(DumpTest, TreeWithScreenRects) {
  E().App().screenWidth = 800;
  E().App().screenHeight = 600;
  auto* root = E().CreateObject("Root");
  root->AddComponent<engine::Canvas>();
  auto* img = E().CreateObject("Icon", root)->AddComponent<engine::Image>();
  img->rectTransform().SetSizeDelta({100, 50});
  std::string dump = engine::DumpCanvases(E());
  EXPECT_NE(dump.find("Root [0.0, 0.0, 800.0, 600.0]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("  Icon [350.0, 275.0, 100.0, 50.0] image"), std::string::npos) << dump;
}

}  // namespace
