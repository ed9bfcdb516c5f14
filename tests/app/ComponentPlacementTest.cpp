#include "app/Host.h"
#include "engine/core/SceneFile.h"
#include "engine/storage/Files.h"
#include "publisher/PublisherComponentTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The source folders whose classes the client is made of.
constexpr const char* kSourceFolders[] = {"app", "battle",    "delivery", "engine",   "frame", "maps",
                                          "net", "publisher", "scene",    "services", "ui"};

// Component classes no scene file can name, because only code makes them.
struct CodeOnly {
  const char* why;
  std::vector<std::string> names;
};
const CodeOnly kCodeOnly[] = {
    {"bases, never placed themselves",
     {"Base", "CameraCommand", "Collider", "Collider2D", "EffectCommand", "Graphic", "Manager", "MaskableGraphic",
      "MeshModifier", "OrvoCmtBase", "Renderer", "Selectable", "Tween", "View"}},
    {"the client's services, made when the client, the game manager or the UI root starts",
     {"AppView",
      "AssetBundleModule",
      "AudioManager",
      "BundleLoadManager",
      "DialogueMgr",
      "DownloadManager",
      "EventSystem",
      "GameManager",
      "Gestra",
      "InputManager",
      "KZProfiler",
      "LazyMain",
      "LoginManager",
      "LuaManager",
      "Main",
      "Net",
      "PanelManager",
      "PointerInputModule",
      "ResourceManager",
      "SDKEventController",
      "SDKPushXG",
      "SceneSchedulerNative",
      "ScreenSwitchModule",
      "ScriptLooper",
      "ThreadManager",
      "TimerManager",
      "UIManager",
      "UI_SwitchScreen_Update",
      "VoskShareManager",
      "LogViewerOverlay"}},
    {"added at run time by the code or the scripts that use them",
     {"AnimationCurveHelper",
      "AudioCtrl",
      "AudioListener",
      "AudioSource",
      "CanvasGroup",
      "DelayTimeRemove",
      "DelayedCall",
      "DialogueAction",
      "DollControl",
      "FloatTween",
      "InlineTemplates",
      "LongPressEventTrigger",
      "LuaBehaviour",
      "MyComponentCtrl",
      "MyDragObject",
      "NavMeshAgent",
      "OrvoActorCtrl",
      "ParticleSystemRenderer",
      "PlayerMoveController",
      "SceneCharCtrl",
      "SceneDollBase",
      "ScrollViewItem",
      "SmoothTranslateSortObj",
      "SpriteRenderer",
      "SubCamera",
      "UIButtonHelper",
      "UIScreenAdapter",
      "ValueTween"}},
};

// Classes read as components only because their base shares a component's name: the engine's time sources
// derive from engine::Clock, not from the debug clock component.
const std::set<std::string> kNotComponents = {"ManualClock", "RealClock"};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The text without its line comments, so a class named in a comment is not read as one.
std::string WithoutLineComments(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    }
    if (i < text.size()) out += text[i];
  }
  return out;
}

// The last name of one entry of a base-class list: "public engine::Component" and "Foo<Bar>" give "Component" and
// "Foo".
std::string BaseName(std::string_view base) {
  if (size_t angle = base.find('<'); angle != std::string_view::npos) base = base.substr(0, angle);
  while (!base.empty() && !IsWordChar(base.back())) base.remove_suffix(1);
  size_t start = base.size();
  while (start > 0 && IsWordChar(base[start - 1])) --start;
  return std::string(base.substr(start));
}

// Adds every "class Name : bases {" and "struct Name : bases {" of `text` to `bases` (name -> base names).
void ReadClasses(const std::string& text, std::multimap<std::string, std::string>& bases) {
  for (std::string_view keyword : {"class ", "struct "}) {
    for (size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
      if (at > 0 && IsWordChar(text[at - 1])) continue;
      size_t i = at + keyword.size();
      size_t nameStart = i;
      while (i < text.size() && IsWordChar(text[i])) ++i;
      std::string name = text.substr(nameStart, i - nameStart);
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      if (text.compare(i, 5, "final") == 0) i += 5;
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      if (name.empty() || i >= text.size() || text[i] != ':' || text.compare(i, 2, "::") == 0) continue;
      size_t end = text.find_first_of("{;", i);
      if (end == std::string::npos) continue;
      std::string_view list(text.data() + i + 1, end - i - 1);
      // Splits at the commas outside template arguments.
      int depth = 0;
      size_t from = 0;
      for (size_t k = 0; k <= list.size(); ++k) {
        char c = k < list.size() ? list[k] : ',';
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (c == ',' && depth == 0) {
          bases.emplace(name, BaseName(list.substr(from, k - from)));
          from = k + 1;
        }
      }
    }
  }
}

// Every class of the sources that derives, at any depth, from the engine's component.
std::set<std::string> ComponentClasses() {
  std::multimap<std::string, std::string> bases;
  for (const char* folder : kSourceFolders)
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      if (auto text = engine::Files::ReadText(entry.path().string())) ReadClasses(WithoutLineComments(*text), bases);
    }
  std::set<std::string> components{"Component"};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [name, base] : bases)
      if (!components.contains(name) && components.contains(base)) grew = components.insert(name).second;
  }
  components.erase("Component");
  for (const std::string& name : kNotComponents) components.erase(name);
  return components;
}

// The type names in backticks in the table rows of the README's section on what scene files can describe.
std::set<std::string> ReadmeList() {
  std::set<std::string> names;
  auto text = engine::Files::ReadText("content/README.md");
  if (!text) return names;
  size_t start = text->find("## Components a scene file can describe");
  if (start == std::string::npos) return names;
  size_t end = text->find("\n## ", start + 1);
  if (end == std::string::npos) end = text->size();
  for (size_t line = start; line < end;) {
    size_t next = std::min(text->find('\n', line), end);
    std::string_view row(text->data() + line, next - line);
    line = next + 1;
    if (!row.starts_with("| ")) continue;
    for (size_t open = row.find('`'); open != std::string_view::npos; open = row.find('`', open + 1)) {
      size_t close = row.find('`', open + 1);
      if (close == std::string_view::npos) break;
      names.emplace(row.substr(open + 1, close - open - 1));
      open = close;
    }
  }
  return names;
}

// Guards against a component that content cannot place without anyone deciding so: every component class is
// either registered for scene files (by the client or the publisher client) or listed above as made only by
// code, none is both, and content/README.md lists exactly the placeable ones.
TEST(ComponentPlacementTest, EveryComponentIsPlaceableOrMadeOnlyByCode) {
  RegisterComponentTypes();
  Orrivane::RegisterPublisherComponentTypes();
  std::set<std::string> codeOnly;
  for (const CodeOnly& group : kCodeOnly) codeOnly.insert(group.names.begin(), group.names.end());
  const std::set<std::string> classes = ComponentClasses();
  ASSERT_GT(classes.size(), 100u);
  for (const std::string& name : classes) {
    bool placeable = engine::ComponentTypes::Find(name) != nullptr;
    EXPECT_NE(placeable, codeOnly.contains(name))
        << name << (placeable ? " is placeable and listed as made only by code" : " is neither placeable nor listed");
  }
  for (const std::string& name : codeOnly) EXPECT_TRUE(classes.contains(name)) << name << " is no component class";
  // Tests register types of their own in the same registry: the README lists the placeable classes.
  const std::set<std::string> readme = ReadmeList();
  for (const std::string& name : classes) {
    if (engine::ComponentTypes::Find(name)) {
      EXPECT_TRUE(readme.contains(name)) << name << " is not in the README";
    }
  }
  for (const std::string& name : readme)
    EXPECT_TRUE(engine::ComponentTypes::Find(name)) << name << " is in the README but not placeable";
}

}  // namespace
