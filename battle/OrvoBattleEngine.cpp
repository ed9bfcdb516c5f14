#include "battle/OrvoBattleEngine.h"

#include "engine/core/Engine.h"

bool OrvoBattleEngine::IsPause = false;

namespace {

engine::GameObject* FindOrMakeKept(engine::Ref<engine::GameObject>& cache, const char* name) {
  if (cache) return cache.Get();
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  engine::GameObject* root = engine->Find(name);
  if (!root) root = engine->CreateObject(name);
  engine->DontDestroyOnLoad(root);
  cache = root;
  return root;
}

engine::Ref<engine::GameObject> g_actorRoot;
engine::Ref<engine::GameObject> g_skillRoot;

}  // namespace

engine::GameObject* OrvoBattleEngine::GetActorRoot() { return FindOrMakeKept(g_actorRoot, "ActorRoot"); }
engine::GameObject* OrvoBattleEngine::GetSkillRoot() { return FindOrMakeKept(g_skillRoot, "SkillRoot"); }
