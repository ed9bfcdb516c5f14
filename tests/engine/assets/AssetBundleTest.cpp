/*
 * Writes small bundles, manifests and content trees, then reads them back through the asset
 * classes. Sample payloads go through BundleWriter into one archive, which AssetBundle opens from
 * a file or a buffer and from which it hands out objects by name. Archives that the writer would
 * not produce are made with WriteZip or by editing finished bytes. The fixture registers its
 * component type before a test body runs, because templates name their components by type.
 * Asynchronous requests advance with the engine's frames, so those tests count calls of Step.
 */
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleWriter.h"
#include "engine/assets/ContentLayout.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/SceneFile.h"
#include "engine/storage/Files.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

#include <png.h>

#include <cstring>

namespace {

using namespace engine;

// Copies the characters without a terminating zero, so a payload is exactly as long as its
// literal.
std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

// Encodes a picture of 2 x 1 RGBA pixels, red and half-transparent blue. The alpha of 128 is the
// last of the 8 pixel bytes, which the round-trip test reads back to show that transparency
// survives.
std::vector<uint8_t> tinyPng() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_RGBA;
  const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 128};
  png_alloc_size_t size = 0;
  // With a null buffer libpng writes nothing and stores the space needed in size, so the output
  // can be allocated before the second call.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr);
  // The second call sets size to the bytes really written; trimming to it keeps unused bytes from
  // following the picture.
  out.resize(size);
  return out;
}

// Builds a complete WAV file by hand: 44 bytes of headers and 8 bytes of samples, 52 in all. The
// sizes in the headers are fixed numbers, so a change to the sample count or format must be
// carried into each of them.
std::vector<uint8_t> tinyWav() {
  // 16-bit mono PCM, 4 frames at 8000 Hz.
  std::vector<uint8_t> w;
  w.reserve(64);
  // WAV numbers are little-endian, so the low byte goes first: 8000 is 0x1F40 and becomes 40 1F 00
  // 00.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    w.push_back(v & 255);
    w.push_back(v >> 8);
  };
  // Chunk names are four characters with no terminator, so exactly four bytes are copied.
  auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8
  // for the data chunk's header make 36, plus 8 bytes of samples.
  u32(36 + 8);
  tag("WAVE");
  tag("fmt ");
  // The format chunk's body is 16 bytes: the six fields below take 2 + 2 + 4 + 4 + 2 + 2.
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  // Bytes per second: 8000 frames of one 2-byte sample each.
  u32(16000);
  u16(2);
  u16(16);
  tag("data");
  // Four frames of 2 bytes; the round-trip test expects the clip to report the same 4 frames.
  u32(8);
  for (int i = 0; i < 4; ++i) u16(static_cast<uint16_t>(i * 1000));
  return w;
}

// Component whose value comes from the template's JSON, so a test can tell that the component's
// own members reached its maker and not merely that an object was created.
class Marker : public Component {
 public:
  int value = 0;
};

class AssetBundleTest : public testing_support::EngineFixture {
 protected:
  // Registers the maker for templates that name a Marker. It captures nothing, so it holds no
  // reference to the fixture; a component without a value member gets 0.
  AssetBundleTest() {
    ComponentTypes::Register("Marker", [](GameObject& o, const nlohmann::json& p) {
      auto* m = o.AddComponent<Marker>();
      m->value = p.value("value", 0);
      return m;
    });
  }
  // The latency hook is static and would outlast the test that sets it. Clearing it here also
  // covers a test that an ASSERT ends early, so later tests keep their normal timing.
  ~AssetBundleTest() override { AsyncOperation::SetLatencyHook(nullptr); }

  // Writes one asset each of five kinds and returns the file's path. The tests depend on these
  // names, on the count of five and on the mixed case of UI_Sample, which they look up in lower
  // case.
  std::string WriteSample() {
    BundleWriter w("UI_Sample", false);
    w.Add("client.json.bytes", AssetType::Text, bytesOf(R"({"id":[1]})"));
    w.Add("UI_Sample", AssetType::Template,
          bytesOf(R"({"name":"UI_Sample","components":[{"type":"Marker","value":7}],"children":[{"name":"Child"}]})"));
    w.Add("icon", AssetType::Sprite, tinyPng());
    w.Add("click", AssetType::Audio, tinyWav());
    w.Add("Standard", AssetType::Shader, bytesOf("opaque"));
    auto bytes = w.Finish();
    EXPECT_TRUE(bytes);
    std::string path = dir_.File("ui_sample");
    Files::WriteBytes(path, bytes->data(), bytes->size());
    return path;
  }

  // Holds the written bundles for the length of one test, so tests can reuse names such as "bad"
  // without meeting each other's files.
  testing_support::TempDir dir_;
};

// Every asset kind must come back out of the container as it went in, by name in any case.
TEST_F(AssetBundleTest, AssetsRoundTripThroughTheContainer) {
  auto bundle = AssetBundle::LoadFromFile(WriteSample());
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "ui_sample");
  EXPECT_FALSE(bundle->isStreamedSceneAssetBundle());

  // The request differs in case from the stored name, while Name() below must still give the
  // spelling that was written.
  auto* text = bundle->LoadAsset<TextAsset>("CLIENT.json.bytes");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), R"({"id":[1]})");
  EXPECT_EQ(text->Name(), "client.json.bytes");
  EXPECT_EQ(bundle->LoadAsset("client.json.bytes"), text) << "a second load gives the same object";

  auto* sprite = bundle->LoadAsset<SpriteAsset>("icon", AssetType::Sprite);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->Width(), 2);
  // Index 7 is the second pixel's alpha: 1 * 4 + 3.
  EXPECT_EQ(sprite->Pixels()[7], 128);

  auto* sound = bundle->LoadAsset<AudioAsset>("click");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->Clip()->SampleFrames(), 4);

  // The name exists but as a sprite; the requested type must match too, or a caller would get an
  // object of the wrong class.
  EXPECT_EQ(bundle->LoadAsset("icon", AssetType::Text), nullptr) << "a typed request for another type";
  EXPECT_EQ(bundle->LoadAsset("missing"), nullptr);
  // Counts all five, those already loaded above included.
  EXPECT_EQ(bundle->LoadAllAssets().size(), 5u);

  auto* tmpl = bundle->LoadAsset<GameObjectTemplate>("ui_sample", AssetType::Template);
  ASSERT_TRUE(tmpl);
  GameObject* parent = E().CreateObject("Parent");
  GameObject* made = tmpl->Instantiate(E(), parent);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Parent(), parent);
  EXPECT_EQ(made->GetComponent<Marker>()->value, 7);
  EXPECT_TRUE(made->FindChild("Child"));
}

// Unloading with the objects must empty their handles; without, they must stay usable.
TEST_F(AssetBundleTest, UnloadWithAndWithoutTheLoadedObjects) {
  std::string path = WriteSample();
  auto a = AssetBundle::LoadFromFile(path);
  // A Ref reads as empty once its object is destroyed, which a plain pointer could not show.
  Ref<Asset> kept = a->LoadAsset("client.json.bytes");
  a->Unload(false);
  EXPECT_TRUE(kept);
  // The bundle no longer serves the name even though the object loaded from it is still alive.
  EXPECT_EQ(a->LoadAsset("client.json.bytes"), nullptr);

  auto b = AssetBundle::LoadFromFile(path);
  Ref<Asset> gone = b->LoadAsset("client.json.bytes");
  b->Unload(true);
  EXPECT_FALSE(gone);
}

// Guards the path without a file: the buffer is moved in, so the bundle has to read its assets
// from bytes it was handed rather than from a path.
TEST_F(AssetBundleTest, OpensFromMemory) {
  auto bytes = Files::ReadBytes(WriteSample());
  auto bundle = AssetBundle::LoadFromMemory(std::move(*bytes));
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->LoadAsset<TextAsset>("client.json.bytes"));
}

// The loader relies on asynchronous work never finishing in the frame that started it.
TEST_F(AssetBundleTest, AsyncLoadsFinishInALaterFrame) {
  std::string path = WriteSample();
  Step();
  auto request = AssetBundle::LoadFromFileAsync(path);
  EXPECT_FALSE(request->isDone());
  // An unfinished request gives a null bundle, so a caller must wait for isDone before using the
  // result.
  EXPECT_EQ(request->assetBundle(), nullptr);
  Step();
  ASSERT_TRUE(request->isDone());
  auto bundle = request->assetBundle();
  ASSERT_TRUE(bundle);

  // The hook answers with extra frames by asset name. Two extra on top of the usual one make the
  // icon finish in the third Step, not the second.
  AsyncOperation::SetLatencyHook([](const std::string& what) { return what == "icon" ? 2 : 0; });
  auto icon = bundle->LoadAssetAsync("icon");
  Step();
  Step();
  EXPECT_FALSE(icon->isDone());
  Step();
  EXPECT_TRUE(icon->isDone());
  EXPECT_TRUE(dynamic_cast<SpriteAsset*>(icon->asset()));

  auto missing = AssetBundle::LoadFromFileAsync(dir_.File("nothing"));
  Step();
  // A failed load finishes as well, with a null result; otherwise a routine waiting for it would
  // hang. Being done therefore does not mean success.
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->assetBundle(), nullptr);
}

// A damaged or truncated bundle must be refused with an error, never crash or hand out wrong bytes.
TEST_F(AssetBundleTest, DamagedBundlesAreRefused) {
  auto good = *Files::ReadBytes(WriteSample());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The cases fail at different depths: no bytes, no archive structure, half an archive, and an
  // archive that lacks just the last 10 bytes of its directory end.
  std::vector<Case> cases = {
      {"empty", {}},
      {"garbage", bytesOf("this is no archive at all")},
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"cut before the directory end", std::vector<uint8_t>(good.begin(), good.end() - 10)},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that an error logged by an earlier one cannot satisfy the count
    // below.
    log_.Clear();
    std::string path = dir_.File("bad");
    Files::WriteBytes(path, c.bytes.data(), c.bytes.size());
    EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr) << c.what;
    EXPECT_EQ(AssetBundle::LoadFromMemory(c.bytes), nullptr) << c.what;
    EXPECT_GE(log_.Count(LogLevel::Error), 1) << c.what;
  }

  // A flipped byte inside a stored payload fails its check when read.
  BundleWriter w("stored", false);
  std::vector<uint8_t> payload(64, 'x');
  w.Add("data", AssetType::Sprite, payload);
  auto bytes = *w.Finish();
  // The run of 16 equal bytes can be found only if the payload lies unpacked in the archive. The
  // ASSERT below stops the test if it does not, before a byte is changed at an invalid position.
  auto at = std::search(bytes.begin(), bytes.end(), payload.begin(), payload.begin() + 16);
  ASSERT_NE(at, bytes.end());
  at[3] = 'y';
  auto bundle = AssetBundle::LoadFromMemory(bytes);
  // Refusing the whole bundle is accepted too; if it opens, the damaged asset must not load.
  if (bundle) {
    EXPECT_EQ(bundle->LoadAsset("data"), nullptr);
  }

  // An index that names a payload the archive lacks.
  auto noPayload =
      WriteZip({{"bundle.json", bytesOf(R"({"name":"x","assets":[{"name":"a","type":"text","file":"a/0"}]})")}});
  EXPECT_EQ(AssetBundle::LoadFromMemory(*noPayload), nullptr);
  // The reverse case: a payload is there, but no index names it.
  auto noIndex = WriteZip({{"a/0", bytesOf("x")}});
  EXPECT_EQ(AssetBundle::LoadFromMemory(*noIndex), nullptr);
}

// An index member of the wrong type must refuse the bundle with a line, never throw out of the reader
// (for the client-config bundle that ended the client before its first frame).
TEST_F(AssetBundleTest, IndexMembersOfTheWrongTypeAreRefused) {
  // Each entry is valid JSON with one value of the wrong type, in the last one the top level
  // itself, so the parser accepts it and the checks on the members have to catch it.
  const char* indexes[] = {
      R"({"name":"x","assets":[{"name":"a","type":7,"file":"a/0"}]})",
      R"({"name":"x","scenes":1,"assets":[]})",
      R"({"name":"x","scenes":"yes","assets":[]})",
      R"({"name":7,"assets":[]})",
      R"({"name":"x","assets":{"a":1}})",
      R"({"name":"x","assets":[{"name":["a"],"file":"a/0"}]})",
      R"({"name":"x","assets":[{"name":"a","file":0}]})",
      R"({"name":"x","assets":[7]})",
      R"(["name","x"])",
  };
  for (const char* index : indexes) {
    log_.Clear();
    // The payload that the indexes name is present, so a refusal cannot come from a missing file.
    auto bytes = WriteZip({{"bundle.json", bytesOf(index)}, {"a/0", bytesOf("payload")}});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(AssetBundle::LoadFromMemory(*bytes), nullptr) << index;
    EXPECT_EQ(log_.Count(LogLevel::Error), 1) << index;
  }
  // The counter-case: a well-formed index of the same shape opens, which shows that the refusals
  // above come from the wrong types. It also leaves out the type and asks for "a" as "A".
  auto fine = WriteZip({{"bundle.json", bytesOf(R"({"name":"X","scenes":false,"assets":[{"name":"a","file":"a/0"}]})")},
                        {"a/0", bytesOf("payload")}});
  auto bundle = AssetBundle::LoadFromMemory(*fine);
  ASSERT_TRUE(bundle) << "a missing type means text";
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("A")->text(), "payload");
}

// An entry whose directory record claims far more bytes than its packed data can inflate to is refused
// before a buffer of the claimed size is made.
TEST_F(AssetBundleTest, ImpossibleEntrySizeIsRefused) {
  auto bytes = *WriteZip({{"bundle.json", bytesOf(R"({"name":"x","assets":[{"name":"a","file":"a/0"}]})")},
                          {"a/0", std::vector<uint8_t>(4096, 'z')}});
  // Signature that starts each file record in a ZIP's central directory.
  const uint8_t central[] = {'P', 'K', 1, 2};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(central), std::end(central));
  // Steps from record to record until the one for a/0, passing over bundle.json. The file name
  // begins 46 bytes into a record, after its fixed part.
  for (; at != bytes.end(); at = std::search(at + 1, bytes.end(), std::begin(central), std::end(central)))
    if (std::string(at + 46, at + 49) == "a/0") break;
  ASSERT_NE(at, bytes.end());
  // The uncompressed size is a little-endian 32-bit number at offset 24, so its fourth byte is the
  // highest. The claim grows from 4096 to 268,439,552 bytes while the packed data stays as it was.
  at[24 + 3] = 0x10;  // the uncompressed size becomes 256 MiB and more
  EXPECT_EQ(AssetBundle::LoadFromMemory(bytes), nullptr);
  EXPECT_TRUE(log_.Contains("entry claims an impossible size"));
}

// Every cut of a good bundle is refused or reads only checked bytes: the reader never runs past its input.
TEST_F(AssetBundleTest, EveryTruncationIsSafe) {
  auto good = *Files::ReadBytes(WriteSample());
  // Runs from an empty buffer to one byte short of the whole file, so each possible cut is tried.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    auto bundle = AssetBundle::LoadFromMemory(std::vector<uint8_t>(good.begin(), good.begin() + cut));
    // A cut that still opens has its assets read as well, since opening alone need not touch the
    // payloads. The results are not compared; the test is that reading ends normally.
    if (bundle) bundle->LoadAllAssets();
  }
  SUCCEED();
}

// The bundle hash must follow the content and nothing else (the hot update compares it).
TEST_F(AssetBundleTest, WriterOutputDependsOnlyOnContent) {
  // Builds the same bundle with the same asset name each time, so the text is the one thing that
  // can change the hash.
  auto make = [](std::string_view text) {
    BundleWriter w("b", false);
    w.Add("t.bytes", AssetType::Text, bytesOf(text));
    auto bytes = *w.Finish();
    return Hash128::Md5(bytes.data(), bytes.size());
  };
  // Two separate writers must agree byte for byte; a time stamp or an unstable order in the
  // archive would make unchanged content look new.
  EXPECT_EQ(make("one"), make("one"));
  EXPECT_NE(make("one"), make("two"));
}

// A scene bundle makes its scenes loadable by name while it lives.
TEST_F(AssetBundleTest, SceneBundlesRegisterTheirScenes) {
  // The second argument marks a scene bundle, which isStreamedSceneAssetBundle reports below; the
  // other bundles here pass false.
  BundleWriter w("scenes_town", true);
  w.Add("Scenes_Town", AssetType::Scene, bytesOf(R"({"objects":[{"name":"TownRoot"}]})"));
  auto bundle = AssetBundle::LoadFromMemory(*w.Finish());
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->isStreamedSceneAssetBundle());
  EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Scenes_Town"});
  ASSERT_TRUE(E().LoadScene("Scenes_Town"));
  EXPECT_TRUE(E().Find("TownRoot"));
  // Once the bundle is gone no later load may find the scene it built.
  bundle->Unload(true);
  EXPECT_FALSE(E().HasScene("Scenes_Town"));
}

// Guards the manifest's lookups: bundles keep their order, a dotted name counts as a variant,
// direct dependencies stay apart from the full set, and the JSON form can be read back.
TEST(ManifestTest, DependenciesVariantsAndHashes) {
  auto m = AssetBundleManifest::FromJson(R"({"bundles":[
    {"name":"a","hash":"000102030405060708090a0b0c0d0e0f","deps":["b","c"]},
    {"name":"b","deps":["c","d"]}, {"name":"c","deps":["a"]}, {"name":"d"},
    {"name":"lua_config_string.en"}]})");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"a", "b", "c", "d", "lua_config_string.en"}));
  EXPECT_EQ(m->GetAllAssetBundlesWithVariant(), std::vector<std::string>{"lua_config_string.en"});
  EXPECT_EQ(m->GetDirectDependencies("a"), (std::vector<std::string>{"b", "c"}));
  // From a the walk reaches b and c, then d through b. c leads back to a, which must neither
  // repeat the walk nor list a as its own dependency.
  EXPECT_EQ(m->GetAllDependencies("a"), (std::vector<std::string>{"b", "c", "d"})) << "a loop ends where it closes";
  EXPECT_EQ(m->GetAssetBundleHash("a").ToString(), "000102030405060708090a0b0c0d0e0f");
  // An unknown bundle gives the default hash instead of an error, so callers have to compare
  // against it.
  EXPECT_EQ(m->GetAssetBundleHash("zzz"), Hash128{});
  auto again = AssetBundleManifest::FromJson(m->ToJson());
  EXPECT_EQ(again->GetAllDependencies("b"), m->GetAllDependencies("b"));
}

// A manifest from the server names files below the cache: a climbing or absolute name must not get in.
TEST(ManifestTest, UnsafeNamesAreLeftOut) {
  LogCapture log;
  auto m = AssetBundleManifest::FromJson(R"({"bundles":[{"name":"../../etc/passwd"},{"name":"/abs"},
    {"name":"ok","deps":["../up","fine"]},{"name":"a/../../b"},{"name":"sub/dir"}]})");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"ok", "sub/dir"}));
  EXPECT_EQ(m->GetDirectDependencies("ok"), std::vector<std::string>{"fine"});
  // One error for each name left out: three bundles and the dependency "../up". The bundle "ok"
  // survives the loss of its dependency, and "sub/dir" passes because a subfolder stays below the
  // cache.
  EXPECT_EQ(log.Count(LogLevel::Error), 4);
  EXPECT_EQ(AssetBundleManifest::FromJson("[]"), nullptr);
}

// Guards how folders become bundle names: lua/Base gives lua_base, config/ui gives lua_config_ui,
// and a folder under bundles gives its own name in lower case. Scripts and configs keep their
// extension and gain .bytes, while files under bundles lose theirs.
TEST(ContentLayoutTest, TreeMapsToBundlesByTheNamingRules) {
  testing_support::TempDir dir;
  Files::WriteText(dir.File("lua/Main.lua"), "main");
  Files::WriteText(dir.File("lua/Base/Game_C.lua"), "game");
  Files::WriteText(dir.File("lua/Base/notes.txt"), "not a script");
  Files::WriteText(dir.File("config/ui/AudioConfig.json"), "{}");
  Files::WriteText(dir.File("config/string.en/Hint.json"), "{}");
  Files::WriteText(dir.File("bundles/UI_P_Logo_01/UI_P_Logo_01.prefab"), "{}");
  // The blank line must not become an empty dependency, and deps.txt itself must not be listed as
  // an asset. The named bundle is not in this tree, which the scan accepts.
  Files::WriteText(dir.File("bundles/UI_P_Logo_01/deps.txt"), "shaders\n\n");
  Files::WriteText(dir.File("bundles/audiose/click.wav"), "");
  auto bundles = ContentLayout::Scan(dir.Path());
  ASSERT_TRUE(bundles);
  std::map<std::string, std::vector<std::string>> got;
  for (const auto& b : *bundles)
    for (const auto& a : b.assets) got[b.name].push_back(a.name);
  EXPECT_EQ(got["lua"], std::vector<std::string>{"Main.lua.bytes"});
  EXPECT_EQ(got["lua_base"], std::vector<std::string>{"Game_C.lua.bytes"});
  EXPECT_EQ(got["lua_config_ui"], std::vector<std::string>{"AudioConfig.json.bytes"});
  EXPECT_EQ(got["lua_config_string.en"], std::vector<std::string>{"Hint.json.bytes"});
  EXPECT_EQ(got["ui_p_logo_01"], std::vector<std::string>{"UI_P_Logo_01"});
  EXPECT_EQ(got["audiose"], std::vector<std::string>{"click"});
  // The map above gets no entry for a bundle without assets, so the count is taken from the scan's
  // own result.
  EXPECT_EQ(bundles->size(), 6u);
  auto manifest = ContentLayout::ManifestOf(*bundles);
  EXPECT_EQ(manifest->GetDirectDependencies("ui_p_logo_01"), std::vector<std::string>{"shaders"});
}

// A bundle holds either scenes or other assets. One folder with both makes the whole scan fail,
// not just that bundle.
TEST(ContentLayoutTest, BrokenTreesAreRefused) {
  testing_support::TempDir dir;
  Files::WriteText(dir.File("bundles/mixed/Town.scene"), R"({"objects":[]})");
  Files::WriteText(dir.File("bundles/mixed/tree.prefab"), "{}");
  LogCapture log;
  EXPECT_FALSE(ContentLayout::Scan(dir.Path()));
  EXPECT_TRUE(log.Contains("scenes mixed"));
}

// An unsafe line in deps.txt costs only that dependency (with an error line), not the whole tree.
TEST(ContentLayoutTest, UnsafeDependencyNameIsLeftOut) {
  testing_support::TempDir dir;
  Files::WriteText(dir.File("bundles/ui_a/UI_A.prefab"), "{}");
  Files::WriteText(dir.File("bundles/ui_a/deps.txt"), "../outside\nshaders\n");
  Files::WriteText(dir.File("bundles/shaders/Standard.shader"), "opaque");
  LogCapture log;
  auto bundles = ContentLayout::Scan(dir.Path());
  ASSERT_TRUE(bundles);
  // Both bundles remain: the bad line removes neither its own bundle nor the good dependency after
  // it.
  EXPECT_EQ(bundles->size(), 2u);
  EXPECT_EQ(ContentLayout::ManifestOf(*bundles)->GetDirectDependencies("ui_a"), std::vector<std::string>{"shaders"});
  EXPECT_EQ(log.Count(LogLevel::Error, "content bundle ui_a: unsafe dependency name \"../outside\" left out"), 1);
}

// Guards loading by a path relative to the root, without the extension. The root is a static
// setting, so it has to be set before the first load.
TEST(ResourcesTest, BuiltInResourcesByPathWithoutExtension) {
  testing_support::TempDir dir;
  Files::WriteText(dir.File("UIPrefab/UI_Logo_Panel.prefab"), R"({"name":"UI_Logo_Panel"})");
  Files::WriteText(dir.File("AssetBundleServerURL.txt"), " http://x/ ");
  Files::WriteText(dir.File("LoadingImg/a.png"), "not really");
  Resources::SetRoot(dir.Path());
  EXPECT_TRUE(Resources::Load<GameObjectTemplate>("UIPrefab/UI_Logo_Panel"));
  auto* url = Resources::Load<TextAsset>("AssetBundleServerURL");
  ASSERT_TRUE(url);
  // The surrounding spaces come back too: the text is given unchanged, and trimming is left to the
  // caller.
  EXPECT_EQ(url->text(), " http://x/ ");
  EXPECT_EQ(Resources::Load("UIPrefab/UI_Logo_Panel", AssetType::Sprite), nullptr);
  // A path that climbs out of the root must find nothing.
  EXPECT_EQ(Resources::Load("../outside"), nullptr);
  LogCapture log;
  EXPECT_TRUE(Resources::LoadAll("LoadingImg").empty()) << "an undecodable picture is left out";
}

}  // namespace
