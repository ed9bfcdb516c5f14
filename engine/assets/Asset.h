#pragma once

#include "engine/core/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class AssetBundleManifest;
class AudioClip;

// The kinds of asset a bundle or the package can hold. `Any` in a request matches every kind.
enum class AssetType { Any, Text, Template, Scene, Sprite, Audio, Shader, Material, Manifest };

// "text", "template", ... as the bundle index writes them; Any for an unknown word.
AssetType AssetTypeFromName(std::string_view name);
const char* AssetTypeName(AssetType type);

// An object taken from a bundle or from the package. Handles (Ref<Asset>) turn empty when it is destroyed,
// which a bundle unloaded together with its objects does.
class Asset : public Object {
 public:
  Asset(std::string name, AssetType type) : name_(std::move(name)), type_(type) {}
  const std::string& Name() const { return name_; }
  AssetType Type() const { return type_; }
  const char* TypeName() const override { return AssetTypeName(type_); }

  // Decodes `bytes` as an asset of `type`; null (logged) when they are not such an asset.
  static std::shared_ptr<Asset> Decode(std::string name, AssetType type, std::vector<uint8_t> bytes);

 private:
  std::string name_;
  AssetType type_;
};

// Bytes and text: scripts, config tables, lists.
class TextAsset final : public Asset {
 public:
  TextAsset(std::string name, std::vector<uint8_t> bytes)
      : Asset(std::move(name), AssetType::Text), bytes_(std::move(bytes)) {}
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

 private:
  std::vector<uint8_t> bytes_;
};

// A scene-object template: an object tree with its components and their fields, in the scene-file form
// of one object ({"name", "components", "children", ...}).
class GameObjectTemplate final : public Asset {
 public:
  GameObjectTemplate(std::string name, nlohmann::json description);
  ~GameObjectTemplate() override;
  const nlohmann::json& Description() const { return *description_; }
  // A new object tree under `parent` (a root of the active scene when null); null (logged) when the
  // description cannot be built.
  GameObject* Instantiate(Engine& engine, GameObject* parent = nullptr) const;

 private:
  // Held apart, so the header needs only the JSON type's declaration; shared with the objects built from it.
  std::shared_ptr<const nlohmann::json> description_;
};

// A scene: the scene-file description ({"objects": [...]}) built when the scene loads.
class SceneAsset final : public Asset {
 public:
  SceneAsset(std::string name, nlohmann::json description);
  ~SceneAsset() override;
  const nlohmann::json& Description() const { return *description_; }
  // False (logged) when the description is no valid scene.
  bool Build(Engine& engine) const;

 private:
  std::shared_ptr<const nlohmann::json> description_;
};

// A decoded PNG picture, RGBA, rows top to bottom. (The canvas's Sprite is a drawable region of a texture;
// UI code makes one from this.)
class SpriteAsset final : public Asset {
 public:
  SpriteAsset(std::string name, int width, int height, std::vector<uint8_t> rgba)
      : Asset(std::move(name), AssetType::Sprite), width_(width), height_(height), rgba_(std::move(rgba)) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return rgba_; }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> rgba_;
};

// A sound clip (WAV or OGG), decoded by the audio layer.
class AudioAsset final : public Asset {
 public:
  AudioAsset(std::string name, std::shared_ptr<AudioClip> clip)
      : Asset(std::move(name), AssetType::Audio), clip_(std::move(clip)) {}
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }

 private:
  std::shared_ptr<AudioClip> clip_;
};

// Shaders and materials pass through as opaque bytes: nothing renders here.
class OpaqueAsset final : public Asset {
 public:
  OpaqueAsset(std::string name, AssetType type, std::vector<uint8_t> bytes)
      : Asset(std::move(name), type), bytes_(std::move(bytes)) {}
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace engine
