#include "engine/assets/Asset.h"

#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

#include <png.h>
#include <sndfile.h>

#include <cstring>

namespace engine {
namespace {

// Bounds for decoded media: a larger header is a damaged file, not a picture or sound of ours.
constexpr int kMaxSpriteSide = 8192;
constexpr sf_count_t kMaxAudioSamples = 64ll << 20;

struct TypeName {
  AssetType type;
  const char* name;
};
constexpr TypeName kTypeNames[] = {
    {AssetType::Text, "text"},         {AssetType::Template, "template"}, {AssetType::Scene, "scene"},
    {AssetType::Sprite, "sprite"},     {AssetType::Audio, "audio"},       {AssetType::Shader, "shader"},
    {AssetType::Material, "material"}, {AssetType::Manifest, "manifest"},
};

std::shared_ptr<Asset> decodePng(std::string name, const std::vector<uint8_t>& bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    LogError("sprite {} is no PNG picture: {}", name, image.message);
    return nullptr;
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxSpriteSide || image.height > kMaxSpriteSide) {
    LogError("sprite {} has an unusable size {}x{}", name, image.width, image.height);
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    LogError("sprite {} is a damaged PNG picture: {}", name, image.message);
    png_image_free(&image);
    return nullptr;
  }
  return std::make_shared<Sprite>(std::move(name), image.width, image.height, std::move(pixels));
}

// libsndfile reads the sound from memory through these callbacks.
struct MemoryFile {
  const std::vector<uint8_t>* bytes;
  sf_count_t pos = 0;
};
sf_count_t memLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); }
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? memLength(user) : 0;
  sf_count_t to = base + offset;
  if (to < 0 || to > memLength(user)) return -1;
  m->pos = to;
  return m->pos;
}
sf_count_t memRead(void* out, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  sf_count_t n = std::max<sf_count_t>(0, std::min(count, memLength(user) - m->pos));
  std::memcpy(out, m->bytes->data() + m->pos, static_cast<size_t>(n));
  m->pos += n;
  return n;
}
sf_count_t memWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

std::shared_ptr<Asset> decodeSound(std::string name, const std::vector<uint8_t>& bytes) {
  SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
  MemoryFile file{&bytes};
  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!sf) {
    LogError("sound {} is no WAV or OGG sound: {}", name, sf_strerror(nullptr));
    return nullptr;
  }
  if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0 || info.frames * info.channels > kMaxAudioSamples) {
    LogError("sound {} has an unusable format", name);
    sf_close(sf);
    return nullptr;
  }
  std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
  sf_count_t got = samples.empty() ? 0 : sf_readf_float(sf, samples.data(), info.frames);
  sf_close(sf);
  samples.resize(static_cast<size_t>(std::max<sf_count_t>(0, got) * info.channels));
  return std::make_shared<AudioClip>(std::move(name), info.channels, info.samplerate, std::move(samples));
}

std::shared_ptr<Asset> decodeJson(std::string name, AssetType type, const std::vector<uint8_t>& bytes) {
  nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (type == AssetType::Template && doc.is_object()) return std::make_shared<GameObjectTemplate>(std::move(name), std::move(doc));
  if (type == AssetType::Scene && doc.is_object() && doc.contains("objects") && doc["objects"].is_array())
    return std::make_shared<SceneAsset>(std::move(name), std::move(doc));
  LogError("{} {} is no valid JSON description", AssetTypeName(type), name);
  return nullptr;
}

}  // namespace

AssetType AssetTypeFromName(std::string_view name) {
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
      return AssetBundleManifest::FromJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    case AssetType::Any:
      break;
  }
  LogError("asset {} has no type", name);
  return nullptr;
}

GameObject* GameObjectTemplate::Instantiate(Engine& engine, GameObject* parent) const {
  return SceneFile::BuildObject(engine, description_, parent);
}

bool SceneAsset::Build(Engine& engine) const { return SceneFile::Build(engine, description_); }

}  // namespace engine
