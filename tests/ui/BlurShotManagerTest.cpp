#include "ui/BlurShotManager.h"

#include "engine/assets/Resources.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/world/Camera.h"
#include "engine/world/Graphics.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/UIScript.h"
#include "ui/UIManager.h"

#include <memory>
#include <vector>

namespace {

using namespace engine;

// The package's own background template, a main camera that clears to red and the UI root.
class BlurShotManagerTest : public testing_support::EngineFixture {
 protected:
  BlurShotManagerTest() {
    RegisterCanvasComponentTypes();
    Resources::SetRoot("content/package");
    Screen(1334, 750);
  }
  void SetUp() override { Shader::Include(BlurShotManager::ShaderName); }
  void Screen(int w, int h) {
    E().App().screenWidth = w;
    E().App().screenHeight = h;
  }
  Camera* MainCamera() {
    GameObject* obj = E().CreateObject("Main Camera");
    obj->SetTag("MainCamera");
    auto* cam = obj->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(1, 0, 0, 1);
    return cam;
  }
  GameObject* Panel() {
    GameObject* panel = E().CreateObject("Panel", UIManager::GUIRoot());
    RectTransform::Ensure(*panel);
    E().CreateObject("Content", panel);
    return panel;
  }
  BlurShotManager& M() { return BlurShotManager::Instance(); }
};

struct FitCase {
  int width, height;
  int shotWidth, shotHeight;
  float widen;  // added on each side
};

// Guards the snapshot size, the drawing order of the cameras and the widening past 2:1.
TEST_F(BlurShotManagerTest, SnapshotsAndFitsTheScreen) {
  const FitCase cases[] = {{1600, 720, 400, 180, 160 * 0.5f * 750 / 720}, {1334, 750, 333, 187, 0}};
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.width);
    Screen(c.width, c.height);
    Camera* main = MainCamera();
    Camera* ui = UIManager::GetInst()->UICamera();
    ASSERT_TRUE(ui);
    M().Snapshot();
    const RenderTexturePtr& shot = M().curTexture();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, c.shotWidth);
    EXPECT_EQ(shot->height, c.shotHeight);
    EXPECT_EQ(shot->depth, 16);
    EXPECT_EQ(shot->renderedBy, (std::vector<int64_t>{main->InstanceId(), ui->InstanceId()}));
    EXPECT_FALSE(RenderTexture::active());
    EXPECT_FALSE(main->targetTexture);
    GameObject* panel = Panel();
    M().Mount(panel, 5.f);
    GameObject* bg = panel->GetChild(0);
    ASSERT_EQ(bg, M().curBlurObj());
    EXPECT_EQ(bg->Name(), "UI_BlurBackgroundShot(Clone)");
    EXPECT_EQ(bg->GetComponent<RawImage>()->renderTexture(), shot);
    EXPECT_FLOAT_EQ(bg->GetTransform().LocalPosition().z, 5.f);
    auto* rt = bg->GetComponent<RectTransform>();
    EXPECT_NEAR(rt->offsetMin().x, -c.widen, 1e-3f);
    EXPECT_NEAR(rt->offsetMax().x, c.widen, 1e-3f);
    EXPECT_FLOAT_EQ(rt->offsetMin().y, 0.f);
    EXPECT_FLOAT_EQ(rt->offsetMax().y, 0.f);
    M().Remove();
    Step();
    E().Destroy(&main->GetGameObject());
    E().Destroy(panel);
    Step();
  }
}

// Guards the blur's passes and properties, the release of every temporary and the copy back.
TEST_F(BlurShotManagerTest, BlursThroughThreePasses) {
  MainCamera();
  Graphics::ClearBlitLog();
  M().Snapshot(2, 3.f, 2);
  const auto& log = Graphics::BlitLog();
  std::vector<int> passes;
  std::vector<float> values;
  for (const BlitRecord& r : log) {
    passes.push_back(r.pass);
    auto it = r.floats.find("_DownSampleValue");
    values.push_back(it == r.floats.end() ? -1.f : it->second);
  }
  EXPECT_EQ(passes, (std::vector<int>{0, 1, 2, 1, 2, -1}));
  EXPECT_EQ(values, (std::vector<float>{0.75f, 0.75f, 0.75f, 1.75f, 1.75f, -1.f}));
  EXPECT_EQ(log.front().shader, BlurShotManager::ShaderName);
  EXPECT_EQ(log.back().dest, "BlurShot");
  EXPECT_EQ(RenderTexture::TemporaryCount(), 0);
  // Copied, not shaded: the snapshot still holds the camera's red.
  const RenderTexturePtr& shot = M().curTexture();
  EXPECT_EQ(shot->pixels[0], 255);
  EXPECT_EQ(shot->pixels[1], 0);
}

// Guards the refused mounts: no snapshot, no target, a target that already has a background.
TEST_F(BlurShotManagerTest, MountsOnce) {
  GameObject* panel = Panel();
  M().Mount(panel, 0);
  EXPECT_EQ(panel->ChildCount(), 1u);
  MainCamera();
  M().Snapshot();
  M().Mount(nullptr, 0);
  M().Mount(panel, 0);
  M().Mount(panel, 0);
  EXPECT_EQ(panel->ChildCount(), 2u);
  EXPECT_EQ(panel->GetChild(1)->Name(), "Content");
}

// Guards the replaced texture: released at once when nothing shows it, else kept until Remove.
TEST_F(BlurShotManagerTest, NewSnapshotFreesTheOldTexture) {
  MainCamera();
  M().Snapshot();
  std::weak_ptr<RenderTexture> first = M().curTexture();
  M().Snapshot();
  EXPECT_TRUE(first.expired());

  GameObject* panel = Panel();
  M().Mount(panel, 0);
  std::weak_ptr<RenderTexture> shown = M().curTexture();
  M().Snapshot();
  ASSERT_FALSE(shown.expired());
  EXPECT_TRUE(shown.lock()->IsCreated());
  std::weak_ptr<RenderTexture> current = M().curTexture();
  M().Remove();
  EXPECT_FALSE(M().curTexture());
  EXPECT_FALSE(M().curBlurObj());
  Step();
  EXPECT_TRUE(shown.expired());
  EXPECT_TRUE(current.expired());
  EXPECT_EQ(panel->ChildCount(), 1u);
}

// Guards the snapshot without a main camera: empty but blurred and mountable.
TEST_F(BlurShotManagerTest, SnapshotsWithoutCamera) {
  Graphics::ClearBlitLog();
  M().Snapshot();
  ASSERT_TRUE(M().curTexture());
  EXPECT_TRUE(M().curTexture()->renderedBy.empty());
  EXPECT_EQ(Graphics::BlitLog().size(), 6u);
  GameObject* panel = Panel();
  M().Mount(panel, 0);
  EXPECT_TRUE(M().curBlurObj());
  M().Remove();
  EXPECT_FALSE(RenderTexture::active());
}

class BlurWithoutShaderTest : public BlurShotManagerTest {
 protected:
  void SetUp() override {}
};

// Guards a build without the blur shader: logged, the snapshot kept unblurred.
TEST_F(BlurWithoutShaderTest, KeepsTheSnapshotUnblurred) {
  Graphics::ClearBlitLog();
  MainCamera();
  M().Snapshot();
  EXPECT_TRUE(Graphics::BlitLog().empty());
  EXPECT_TRUE(log_.Contains("shader \"VoskGame/Efx/RapidBlurEffect\" not found"));
  EXPECT_TRUE(M().curTexture());
}

// Guards the script names: snapshot with and without options, mount, remove.
TEST_F(BlurShotManagerTest, ScriptsSnapshotAndMount) {
  MainCamera();
  GameObject* panel = Panel();
  UIScript s;
  s.SetGlobal("panel", panel);
  s.Run("BlurShotManager.Lua_Snapshot(1, 0, 1) BlurShotManager.Lua_Mount(panel, 0)");
  EXPECT_EQ(M().curTexture()->width, 667);
  EXPECT_EQ(M().blurOpt.BlurIterations, 1);
  EXPECT_EQ(panel->GetChild(0), M().curBlurObj());
  s.Run("BlurShotManager.Lua_Remove() BlurShotManager.Lua_Snapshot()");
  EXPECT_EQ(M().curTexture()->width, 333);
}

}  // namespace
