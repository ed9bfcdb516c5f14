/*
 * Turns the bytes of one bundle entry into a typed asset object. Asset::Decode picks the way by
 * type: pictures and sounds are decoded at once, text and shader data stay bytes, and templates
 * and scenes are parsed to JSON, from which objects are built only when Instantiate or Build is
 * called. Input that a decoder refuses comes back as null, so callers must test the result.
 */
#include "engine/assets/Asset.h"

#include "engine/assets/AssetBundleManifest.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

#include <png.h>

#include <cstring>

namespace engine {
namespace {

// A larger picture side is a damaged header, not a sprite of ours.
constexpr int kMaxSpriteSide = 8192;
// Deflate packs at most about 1032:1, and a pixel takes at least 1 bit before it becomes 32: a header that
// claims more pixels than that from its byte count lies, and is refused before its pixels are allocated.
constexpr uint64_t kMaxPixelBytesPerByte = 1032ull * 32;

struct TypeName {
  AssetType type;
  const char* name;
};
// Read in both directions. Any has no row, so an unknown word and an unlisted type both fall
// through to the fallback of their lookup.
constexpr TypeName kTypeNames[] = {
    {AssetType::Text, "text"},         {AssetType::Template, "template"}, {AssetType::Scene, "scene"},
    {AssetType::Sprite, "sprite"},     {AssetType::Audio, "audio"},       {AssetType::Shader, "shader"},
    {AssetType::Material, "material"}, {AssetType::Manifest, "manifest"},
};

std::shared_ptr<Asset> decodePng(std::string name, const std::vector<uint8_t>& bytes) {
  png_image image;
  // libpng expects a zeroed structure with its version set before the read begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    LogError("sprite {} is no PNG picture: {}", name, image.message);
    return nullptr;
  }
  // Worked example: a file of 100 bytes may claim up to 100 * 33024 = 3302400 pixel bytes, so
  // 1000x1000 (4000000 bytes) is refused and 900x900 (3240000) passes on to the decoder.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSpriteSide || image.height > kMaxSpriteSide ||
      uint64_t{image.width} * image.height * 4 > bytes.size() * kMaxPixelBytesPerByte) {
    LogError("sprite {} has an unusable size {}x{}", name, image.width, image.height);
    // A begun read holds libpng state, which an early exit has to free.
    png_image_free(&image);
    return nullptr;
  }
  // Makes libpng convert grey, palette and 16-bit pictures to four 8-bit channels. It must be set
  // before PNG_IMAGE_SIZE, which computes from it: 2x3 pixels give 24 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, which matches the buffer's size.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    LogError("sprite {} is a damaged PNG picture: {}", name, image.message);
    png_image_free(&image);
    return nullptr;
  }
  return std::make_shared<SpriteAsset>(std::move(name), image.width, image.height, std::move(pixels));
}

std::shared_ptr<Asset> decodeSound(std::string name, const std::vector<uint8_t>& bytes) {
  auto clip = AudioClip::Decode(name, bytes);
  return clip ? std::make_shared<AudioAsset>(std::move(name), std::move(clip)) : nullptr;
}

std::shared_ptr<Asset> decodeJson(std::string name, AssetType type, const std::vector<uint8_t>& bytes) {
  // The last argument turns parse exceptions off: broken text gives a discarded value, which is no
  // object and so fails both tests below.
  nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (type == AssetType::Template && doc.is_object())
    return std::make_shared<GameObjectTemplate>(std::move(name), std::move(doc));
  // Only the outer shape is checked; what stands inside the list is not looked at until Build.
  if (type == AssetType::Scene && doc.is_object() && doc.contains("objects") && doc["objects"].is_array())
    return std::make_shared<SceneAsset>(std::move(name), std::move(doc));
  LogError("{} {} is no valid JSON description", AssetTypeName(type), name);
  return nullptr;
}

}  // namespace

AssetType AssetTypeFromName(std::string_view name) {
  // The match is exact, so "Text" gives Any just as an unknown word does.
  for (const TypeName& t : kTypeNames)
    if (name == t.name) return t.type;
  return AssetType::Any;
}

const char* AssetTypeName(AssetType type) {
  for (const TypeName& t : kTypeNames)
    if (type == t.type) return t.name;
  return "any";
}

std::shared_ptr<Asset> Asset::Decode(std::string name, AssetType type, std::vector<uint8_t> bytes) {
  switch (type) {
    case AssetType::Text:
      return std::make_shared<TextAsset>(std::move(name), std::move(bytes));
    case AssetType::Template:
    case AssetType::Scene:
      return decodeJson(std::move(name), type, bytes);
    case AssetType::Sprite:
      return decodePng(std::move(name), bytes);
    case AssetType::Audio:
      return decodeSound(std::move(name), bytes);
    case AssetType::Shader:
    case AssetType::Material:
      return std::make_shared<OpaqueAsset>(std::move(name), type, std::move(bytes));
    case AssetType::Manifest:
      // The given name is not used: a manifest carries its own fixed asset name.
      return AssetBundleManifest::FromJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    case AssetType::Any:
      break;
  }
  LogError("asset {} has no type", name);
  return nullptr;
}

GameObjectTemplate::GameObjectTemplate(std::string name, nlohmann::json description)
    : Asset(std::move(name), AssetType::Template),
      description_(std::make_shared<const nlohmann::json>(std::move(description))) {}
GameObjectTemplate::~GameObjectTemplate() = default;

SceneAsset::SceneAsset(std::string name, nlohmann::json description)
    : Asset(std::move(name), AssetType::Scene),
      description_(std::make_shared<const nlohmann::json>(std::move(description))) {}
SceneAsset::~SceneAsset() = default;

GameObject* GameObjectTemplate::Instantiate(Engine& engine, GameObject* parent) const {
  // Hands over the shared pointer, not the JSON itself, so that the builder can share ownership of
  // the description.
  return SceneFile::BuildObject(engine, description_, parent);
}

bool SceneAsset::Build(Engine& engine) const { return SceneFile::Build(engine, description_); }

}  // namespace engine
