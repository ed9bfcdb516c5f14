/*
 * Registers the effect classes with Lua. The snapshot manager is reached through static functions
 * without an instance, while the mask, the player and the material holder are bound as components
 * with instance methods.
 */
#include "ui/bind/EffectsBind.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "ui/BlurShotManager.h"
#include "ui/EffectPlayer.h"
#include "ui/HollowOutMask.h"
#include "ui/MaterialHolder.h"

using engine::script::Class;

void BindEffects(lua_State* L) {
  using B = BlurShotManager;
  // Without arguments Lua_Snapshot goes to the C++ call that takes none; otherwise all three blur
  // numbers must be given.
  Class<B>(L, "BlurShotManager")
      .Static("Lua_Snapshot", engine::script::Overload(
                                  +[] { B::Lua_Snapshot(); },
                                  +[](int downSampleNum, float blurSpreadSize, int blurIterations) {
                                    B::Lua_Snapshot(downSampleNum, blurSpreadSize, blurIterations);
                                  }))
      .Static("Lua_Mount", &B::Lua_Mount)
      .Static("Lua_Remove", &B::Lua_Remove);
  using H = HollowOutMask;
  // Scripts name the target by its scene object; nil clears it.
  Class<H, engine::Component>(L, "HollowOutMask")
      .Method(
          "SetTarget",
          +[](H& mask, engine::GameObject* target) {
            // An object without a RectTransform also yields null here and so clears the target.
            mask.SetTarget(target ? target->GetComponent<engine::RectTransform>() : nullptr);
          })
      .Field("IsHollowEvent", &H::IsHollowEvent);
  using P = EffectPlayer;
  Class<P, engine::Component>(L, "EffectPlayer").Method("PlayEffect", &P::PlayEffect);
  using M = MaterialHolder;
  Class<M, engine::Component>(L, "MaterialHolder").Method("SetRenderMat", &M::SetRenderMat);
}
