#pragma once

#include "engine/assets/Asset.h"
#include "frame/BundleLoader.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Sprite loads that wait for the test: each answer names the sprite after its kind and id ("1:10"), or fails.
class QueuedSprites : public BundleLoader {
 public:
  struct Load {
    int kind, id;
    std::function<void(engine::SpriteAsset*)> callback;
  };
  std::vector<Load> pending;
  std::vector<std::shared_ptr<engine::SpriteAsset>> made;

  void LoadSprite(int kind, int id, std::function<void(engine::SpriteAsset*)> cb, bool) override {
    pending.push_back({kind, id, std::move(cb)});
  }
  void Answer(size_t index, bool ok = true) {
    Load& load = pending.at(index);
    engine::SpriteAsset* asset = nullptr;
    if (ok) {
      made.push_back(std::make_shared<engine::SpriteAsset>(std::to_string(load.kind) + ":" + std::to_string(load.id), 4,
                                                           4, std::vector<uint8_t>(64)));
      asset = made.back().get();
    }
    load.callback(asset);
  }
};

}  // namespace testing_support
