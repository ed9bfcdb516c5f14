#include "engine/canvas/CanvasRenderer.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextGenerator.h"
#include "engine/canvas/UIString.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/world/Material.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace engine {

namespace {

// A picture's colour at a texture coordinate (0..1, v up).
using Sampler = std::function<Color(Vector2)>;

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Mix(const std::array<Color, 3>& c, float w0, float w1, float w2) {
  return {c[0].r * w0 + c[1].r * w1 + c[2].r * w2, c[0].g * w0 + c[1].g * w1 + c[2].g * w2,
          c[0].b * w0 + c[1].b * w1 + c[2].b * w2, c[0].a * w0 + c[1].a * w1 + c[2].a * w2};
}

Color SampleRgba(const std::vector<uint8_t>& rgba, int w, int h, Vector2 uv) {
  int x = std::clamp(static_cast<int>(uv.x * w), 0, w - 1);
  int y = std::clamp(static_cast<int>((1.f - uv.y) * h), 0, h - 1);
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

class Painter {
 public:
  explicit Painter(RgbaImage& image) : image_(image) {}

  // One triangle in screen pixels (origin bottom left), colours and coordinates per corner.
  void Triangle(const std::array<Vector2, 3>& p, const std::array<Color, 3>& c, const std::array<Vector2, 3>& uv,
                const Sampler& sample, bool grey) {
    const float area = Edge(p[0], p[1], p[2]);
    if (std::abs(area) < 1e-6f) return;
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
    int x1 = std::min(image_.width - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
    int y1 = std::min(image_.height - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const Vector2 q(x + 0.5f, y + 0.5f);
        float w0 = Edge(p[1], p[2], q) / area, w1 = Edge(p[2], p[0], q) / area, w2 = Edge(p[0], p[1], q) / area;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        Color colour = Mix(c, w0, w1, w2);
        if (sample) colour = Mul(colour, sample(uv[0] * w0 + uv[1] * w1 + uv[2] * w2));
        if (grey) {
          float l = 0.299f * colour.r + 0.587f * colour.g + 0.114f * colour.b;
          colour = {l, l, l, colour.a};
        }
        Blend(x, y, colour);
      }
  }

 private:
  static float Edge(const Vector2& a, const Vector2& b, const Vector2& q) {
    return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
  }
  void Blend(int x, int y, const Color& c) {
    uint8_t* d = &image_.pixels[(static_cast<size_t>(image_.height - 1 - y) * image_.width + x) * 4];
    const float a = std::clamp(c.a, 0.f, 1.f);
    const float src[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k)
      d[k] = static_cast<uint8_t>(std::lround(std::clamp(src[k], 0.f, 1.f) * 255.f * a + d[k] * (1.f - a)));
    d[3] = 255;
  }
  RgbaImage& image_;
};

// A glyph's coverage as white of that alpha; nothing for a glyph the font does not draw.
Sampler GlyphSampler(Font& font, char32_t c, int size) {
  const GlyphBitmap* glyph = font.RenderGlyph(c, size);
  if (!glyph || glyph->width == 0 || glyph->height == 0) return [](Vector2) { return Color{0, 0, 0, 0}; };
  return [glyph](Vector2 uv) {
    int x = std::clamp(static_cast<int>(uv.x * glyph->width), 0, glyph->width - 1);
    int y = std::clamp(static_cast<int>((1.f - uv.y) * glyph->height), 0, glyph->height - 1);
    return Color{1, 1, 1, glyph->coverage[static_cast<size_t>(y) * glyph->width + x] / 255.f};
  };
}

// The sampler of quad `quad` of a graphic's mesh: the sprite's pixels for images, for texts the coverage of
// the glyph of the laid-out character the quad draws (rich text shows its labels, not its tags), none (plain
// colour) otherwise and for a text's quad that draws no glyph.
Sampler SamplerOf(Graphic& g, size_t quad) {
  if (auto* image = dynamic_cast<Image*>(&g)) {
    SpritePtr sprite = image->overrideSprite();
    if (!sprite || !sprite->texture || sprite->texture->pixels.empty()) return {};
    TexturePtr t = sprite->texture;
    return [t](Vector2 uv) { return SampleRgba(t->pixels, t->width, t->height, uv); };
  }
  if (auto* text = dynamic_cast<Text*>(&g)) {
    const std::u16string& chars = text->laidOutText();
    const int character = text->QuadCharacter(static_cast<int>(quad));
    if (character < 0) return {};
    if (static_cast<size_t>(character) >= chars.size() || !text->font())
      return [](Vector2) { return Color{0, 0, 0, 0}; };
    int size = std::max(1, static_cast<int>(std::lround(text->fontSize() * text->pixelsPerUnit())));
    return GlyphSampler(*text->font(), chars[static_cast<size_t>(character)], size);
  }
  return {};
}

void DrawGraphic(Graphic& g, const Camera* cam, Painter& painter) {
  const UIMesh& mesh = g.GetMesh();
  const Transform& t = g.GetTransform();
  const bool grey = g.material() && g.material()->name.find("Gray") != std::string::npos;
  std::vector<Vector2> screen(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i)
    screen[i] = RectTransform::WorldToScreenPoint(cam, t.TransformPoint(mesh.vertices[i].position));
  const Color tint = g.crossFadeColor();
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    std::array<int, 3> v{mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
    Sampler sample = SamplerOf(g, static_cast<size_t>(v[0]) / 4);
    std::array<Vector2, 3> p, uv;
    std::array<Color, 3> c;
    for (int k = 0; k < 3; ++k) {
      const UIVertex& vertex = mesh.vertices[v[k]];
      p[k] = screen[v[k]];
      uv[k] = vertex.uv0;
      c[k] = Mul(vertex.color, tint);
    }
    painter.Triangle(p, c, uv, sample, grey);
  }
}

// A GUI label: its text laid out from its rectangle's top left, wrapped to the width and cut at the height,
// each glyph in the label's colour. GUI rectangles run from the top left, the picture's from the bottom.
void DrawLabel(const GUILabel& label, int screenHeight, Painter& painter) {
  const FontPtr font = Text::DefaultFont();
  TextGenerationSettings settings;
  settings.font = font;
  settings.color = label.style.textColor;
  settings.fontSize = label.style.FontSize();
  settings.richText = false;
  settings.generationExtents = {label.position.width, label.position.height};
  settings.pivot = {0.f, 1.f};
  const std::u16string text = ToUtf16(label.text);
  TextGenerator generator;
  if (!generator.Populate(text, settings)) return;
  const Vector2 topLeft(label.position.x, static_cast<float>(screenHeight) - label.position.y);
  const std::vector<UIVertex>& v = generator.verts();
  for (size_t quad = 0; quad < text.size() && 4 * quad + 3 < v.size(); ++quad) {
    Sampler sample = GlyphSampler(*font, text[quad], settings.fontSize);
    std::array<Vector2, 4> p;
    for (size_t k = 0; k < 4; ++k) p[k] = topLeft + Vector2(v[4 * quad + k].position);
    const UIVertex* q = &v[4 * quad];
    painter.Triangle({p[0], p[1], p[2]}, {q[0].color, q[1].color, q[2].color}, {q[0].uv0, q[1].uv0, q[2].uv0}, sample,
                     false);
    painter.Triangle({p[2], p[3], p[0]}, {q[2].color, q[3].color, q[0].color}, {q[2].uv0, q[3].uv0, q[0].uv0}, sample,
                     false);
  }
}

// A canvas that draws as a batch of its own: a root canvas, or a nested one that overrides the sorting.
Canvas* SortingCanvasOn(const GameObject& o) {
  auto* c = o.GetComponent<Canvas>();
  return c && c->Enabled() && (c->overrideSorting || c->isRootCanvas()) ? c : nullptr;
}

// The tree of a batch, without the nested batches (they draw in their own place of the order).
void DrawTree(GameObject& o, const Camera* cam, Painter& painter, bool batchRoot) {
  if (!o.ActiveInHierarchy() || (!batchRoot && SortingCanvasOn(o))) return;
  for (Graphic* g : o.GetComponents<Graphic>())
    if (g->Enabled()) DrawGraphic(*g, cam, painter);
  for (GameObject* child : o.Children()) DrawTree(*child, cam, painter, false);
}

// The batches under `o`, in hierarchy order (a parent before its children).
void CollectBatches(GameObject& o, std::vector<Canvas*>& batches) {
  if (!o.ActiveInHierarchy()) return;
  if (Canvas* c = SortingCanvasOn(o)) batches.push_back(c);
  for (GameObject* child : o.Children()) CollectBatches(*child, batches);
}

}  // namespace

RgbaImage RenderCanvases(Engine& engine, int width, int height, const Camera* camera) {
  RgbaImage image;
  image.width = std::max(width, 1);
  image.height = std::max(height, 1);
  image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  Canvas::ForceUpdateCanvases();
  std::vector<Canvas*> roots;
  for (Canvas* c : engine.FindObjectsOfType<Canvas>())
    if (c->isRootCanvas() && c->IsActiveAndEnabled() && (!camera || c->EventCamera() == camera)) roots.push_back(c);
  std::vector<Canvas*> batches;
  for (Canvas* c : roots) CollectBatches(c->GetGameObject(), batches);
  // By sorting layer, then order; hierarchy order among equals.
  std::stable_sort(batches.begin(), batches.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingLayerID() != b->sortingLayerID()) return a->sortingLayerID() < b->sortingLayerID();
    return a->SortingCanvas().sortingOrder < b->SortingCanvas().sortingOrder;
  });
  Painter painter(image);
  for (Canvas* c : batches) DrawTree(c->GetGameObject(), c->EventCamera(), painter, true);
  // The immediate GUI lies over every canvas on the screen; a camera's picture has none.
  if (!camera)
    for (const GUILabel& label : engine.GUILabels()) DrawLabel(label, image.height, painter);
  return image;
}

RgbaImage Crop(const RgbaImage& image, int x, int y, int width, int height) {
  RgbaImage out;
  const int x0 = std::clamp(x, 0, image.width), x1 = std::clamp(x + width, 0, image.width);
  const int y0 = std::clamp(y, 0, image.height), y1 = std::clamp(y + height, 0, image.height);
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.pixels.reserve(static_cast<size_t>(out.width) * out.height * 4);
  for (int row = image.height - y1; row < image.height - y0; ++row) {
    const uint8_t* from = &image.pixels[(static_cast<size_t>(row) * image.width + x0) * 4];
    out.pixels.insert(out.pixels.end(), from, from + static_cast<size_t>(out.width) * 4);
  }
  return out;
}

bool WritePng(const RgbaImage& image, const std::string& path, bool alpha) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb;
  if (!alpha) {
    rgb.reserve(image.pixels.size() / 4 * 3);
    for (size_t i = 0; i < image.pixels.size(); i += 4) rgb.insert(rgb.end(), &image.pixels[i], &image.pixels[i] + 3);
  }
  if (!png_image_write_to_file(&png, path.c_str(), 0, alpha ? image.pixels.data() : rgb.data(), 0, nullptr)) {
    LogError("screenshot cannot be written: {} ({})", path, png.message);
    return false;
  }
  return true;
}

}  // namespace engine
