#include "engine/canvas/CanvasRenderer.h"

#include "engine/canvas/CanvasDump.h"
#include "engine/core/GUI.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/world/Material.h"
#include "tests/support/CameraCanvas.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

#include <png.h>

#include <cstdlib>

namespace {

using namespace engine;

constexpr const char* kReference = "tests/fixtures/canvas/render_reference.png";

class CanvasRendererTest : public testing_support::EngineFixture {
 protected:
  CanvasRendererTest() {
    E().App().screenWidth = 200;
    E().App().screenHeight = 100;
    canvas_ = testing_support::CameraCanvas(E(), "UICanvas").object;
  }
  template <class T>
  T* Element(const char* name, Vector2 at, Vector2 size, Color colour) {
    GameObject* o = E().CreateObject(name, canvas_);
    auto* g = o->AddComponent<T>();
    g->SetColor(colour);
    auto* rect = o->GetComponent<RectTransform>();
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return g;
  }
  // The pixel at (x, y) from the top left, as 0xRRGGBB.
  static uint32_t Pixel(const RgbaImage& image, int x, int y) {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
  static bool ReadPng(const std::string& path, RgbaImage& out) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.pixels.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr) != 0;
  }

  GameObject* canvas_ = nullptr;
};

// Guards the software drawing of the UI: a sprite's pixels tinted by the image colour, alpha blending over
// what is below, the grey material, and text drawn through its font's glyphs; the picture matches the stored
// reference within a small tolerance (set TRIVVETS_WRITE_REFERENCE=1 to store a new one after a deliberate
// change).
TEST_F(CanvasRendererTest, MatchesTheReferencePicture) {
  auto texture = std::make_shared<Texture>();
  texture->name = "checker";
  texture->width = texture->height = 2;
  texture->pixels = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
  Element<Image>("Sprite", {-60, 0}, {40, 40}, {1, 0, 0, 1})->SetSprite(Sprite::Create(texture));
  Element<Image>("Under", {0, 0}, {40, 40}, {0, 1, 0, 1});
  Element<Image>("Glass", {10, 0}, {40, 40}, {0, 0, 1, 0.5f});
  Image* grey = Element<Image>("Grey", {60, 20}, {30, 30}, {1, 0, 0, 1});
  grey->SetMaterial(std::make_shared<Material>("Material/DefaultGray"));
  Text* text = Element<Text>("Label", {50, -25}, {90, 40}, {1, 1, 1, 1});
  text->SetFontSize(24);
  text->SetText("Hi");
  Step();
  RgbaImage image = RenderCanvases(E(), 200, 100);
  ASSERT_EQ(image.width, 200);
  EXPECT_EQ(Pixel(image, 2, 2), 0x000000u);     // background
  EXPECT_EQ(Pixel(image, 30, 40), 0xFF0000u);   // the sprite's white texel, tinted red
  EXPECT_EQ(Pixel(image, 50, 40), 0x000000u);   // its black texel
  EXPECT_EQ(Pixel(image, 85, 50), 0x00FF00u);   // green, left of the glass
  EXPECT_EQ(Pixel(image, 115, 50), 0x008080u);  // half blue over green
  const uint32_t g = Pixel(image, 160, 30);
  EXPECT_TRUE(((g >> 16) & 0xFF) == (g & 0xFF) && ((g >> 8) & 0xFF) == (g & 0xFF) && g != 0) << std::hex << g;
  int lit = 0;
  for (int y = 60; y < 95; ++y)
    for (int x = 110; x < 195; ++x) lit += Pixel(image, x, y) != 0;
  EXPECT_GT(lit, 40);  // the text's glyphs

  if (std::getenv("TRIVVETS_WRITE_REFERENCE")) {
    ASSERT_TRUE(WritePng(image, kReference));
  }
  RgbaImage reference;
  ASSERT_TRUE(ReadPng(kReference, reference));
  ASSERT_EQ(reference.width, image.width);
  ASSERT_EQ(reference.height, image.height);
  long differing = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i)
    differing += std::abs(int(image.pixels[i]) - int(reference.pixels[i])) > 8;
  EXPECT_LE(differing, static_cast<long>(image.pixels.size() / 200));  // 0.5 % of the channels

  testing_support::TempDir dir;
  EXPECT_TRUE(WritePng(image, dir.File("shot.png")));
  EXPECT_FALSE(WritePng(image, dir.File("no/such/folder/shot.png")));
}

// Guards the drawing order of nested canvases that override the sorting: they draw by their sorting layer
// and order, as ray casts find them, so a panel sorted above a later sibling is drawn over it (the tree order
// drew the later one on top); at an equal sorting a nested canvas draws over its parent canvas's own
// graphics (ray casts put it in front too), and one that does not override draws in the tree order.
TEST_F(CanvasRendererTest, NestedCanvasesDrawByTheirSorting) {
  struct Case {
    int firstOrder;
    bool override;
    uint32_t seen;
  };
  const Case cases[] = {{10, true, 0xFF0000u}, {0, true, 0xFF0000u}, {10, false, 0x00FF00u}, {-5, true, 0x00FF00u}};
  for (const Case& c : cases) {
    Image* first = Element<Image>("First", {0, 0}, {40, 40}, {1, 0, 0, 1});
    auto* sorting = first->GetGameObject().AddComponent<Canvas>();
    sorting->overrideSorting = c.override;
    sorting->sortingOrder = c.firstOrder;
    Image* second = Element<Image>("Second", {0, 0}, {40, 40}, {0, 1, 0, 1});
    Step();
    RgbaImage image = RenderCanvases(E(), 200, 100);
    EXPECT_EQ(Pixel(image, 100, 50), c.seen) << c.firstOrder << " override " << c.override;
    E().Destroy(&first->GetGameObject());
    E().Destroy(&second->GetGameObject());
    Step();
  }
}

// Draws one cyan label of size 30 in its GUI pass.
class CyanLabel : public Component {
 public:
  Rect at{10, 10, 120, 40};

 protected:
  void OnGUI() override {
    GUIStyle style;
    style.fontSize = 30;
    style.textColor = {0, 1, 1, 1};
    GUI::Label(at, "88.88", style);
  }
};

// Guards the GUI over the canvases: a label's glyphs are drawn in its colour inside its rectangle, which is
// placed from the screen's top left, over the canvas image below it and nowhere else; a camera's picture
// holds no GUI; the UI dump lists the label with its owner, rectangle, size and colour.
TEST_F(CanvasRendererTest, GUILabelsLieOverTheCanvases) {
  Element<Image>("Back", {0, 0}, {200, 100}, {1, 0, 0, 1});
  E().CreateObject("Clock")->AddComponent<CyanLabel>();
  Step();
  auto cyan = [](uint32_t p) { return (p >> 16) < 0x40 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) > 0x80; };
  RgbaImage image = RenderCanvases(E(), 200, 100);
  int inside = 0, outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      bool in = x >= 10 && x < 130 && y >= 10 && y < 50;
      (in ? inside : outside) += cyan(Pixel(image, x, y));
    }
  EXPECT_GT(inside, 40);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(Pixel(image, 190, 90), 0xFF0000u);  // the canvas below

  RgbaImage cameraPicture = RenderCanvases(E(), 200, 100, canvas_->GetComponent<Canvas>()->EventCamera());
  int lit = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) lit += cyan(Pixel(cameraPicture, x, y));
  EXPECT_EQ(lit, 0);

  std::string dump = DumpCanvases(E());
  EXPECT_NE(dump.find("GUI (rectangles from the top left)\n  Clock label [10.0, 10.0, 120.0, 40.0] size 30 colour "
                      "(0.00, 1.00, 1.00, 1.00) \"88.88\""),
            std::string::npos)
      << dump;
}

}  // namespace
