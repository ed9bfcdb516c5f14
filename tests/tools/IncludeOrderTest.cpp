// The folder order of docs/architecture.md as a check: an include that runs up the order fails the suite.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder's place in the order of docs/architecture.md: a folder uses its own files and those of folders
// of a lower rank. The engine's other folders share a rank and use one another only along kSiblingUses.
struct Place {
  const char* folder;
  int rank;
};
constexpr Place kOrder[] = {
    {"engine/math", 1},   {"engine/core", 2},   {"engine/storage", 3}, {"engine/script", 4},
    {"engine/assets", 4}, {"engine/canvas", 4}, {"engine/input", 4},   {"engine/gestures", 4},
    {"engine/web", 4},    {"engine/audio", 4},  {"engine/anim", 4},    {"engine/world", 4},
    {"engine/device", 4}, {"frame", 5},         {"services", 6},       {"ui", 7},
    {"delivery", 8},      {"net", 9},           {"scene", 10},         {"battle", 11},
    {"maps", 12},         {"publisher", 13},    {"app", 14},           {"tools", 15},
    {"tests", 16},        {"bench", 16},
};
constexpr std::pair<const char*, const char*> kSiblingUses[] = {
    {"engine/canvas", "engine/world"},    {"engine/canvas", "engine/input"}, {"engine/gestures", "engine/input"},
    {"engine/gestures", "engine/canvas"}, {"engine/anim", "engine/world"},   {"engine/assets", "engine/audio"},
    {"engine/gestures", "engine/anim"},   {"engine/device", "engine/input"},
};

// The folder of the order a repository path lies in ("engine/core/Log.h" is in "engine/core"); none outside.
std::optional<Place> PlaceOf(const std::string& path) {
  for (const Place& place : kOrder) {
    std::string folder = place.folder;
    if (path.compare(0, folder.size() + 1, folder + "/") == 0) return place;
  }
  return std::nullopt;
}

bool MayUse(const Place& from, const Place& to) {
  std::string a = from.folder, b = to.folder;
  if (a == b) return true;
  // The publisher stands alone on the engine.
  if (a == "publisher") return b.rfind("engine/", 0) == 0;
  if (from.rank != to.rank) return to.rank < from.rank && b != "tests" && b != "bench";
  if (a == "tests" || a == "bench") return true;
  for (auto [user, used] : kSiblingUses)
    if (a == user && b == used) return true;
  return false;
}

// Every quoted include under `root` (build folders, hidden folders and the content tree left out) that runs
// up the order, as "path:line: includes X".
std::vector<std::string> UpwardIncludes(const fs::path& root) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    std::string name = it->path().filename().string();
    if (it->is_directory()) {
      if (name.rfind("build", 0) == 0 || name.rfind(".", 0) == 0 || (it.depth() == 0 && name == "content"))
        it.disable_recursion_pending();
      continue;
    }
    std::string ext = it->path().extension().string();
    if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".cc") continue;
    std::string path = fs::relative(it->path(), root).generic_string();
    std::optional<Place> from = PlaceOf(path);
    if (!from) continue;
    std::ifstream in(it->path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      std::optional<Place> to = PlaceOf(m[1].str());
      if (to && !MayUse(*from, *to)) found.push_back(path + ":" + std::to_string(number) + ": includes " + m[1].str());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Guards the order itself: no source of the repository includes a folder below its own.
TEST(IncludeOrderTest, RepositoryIncludesKeepTheFolderOrder) {
  std::vector<std::string> upward = UpwardIncludes(fs::current_path());
  EXPECT_TRUE(upward.empty()) << Joined(upward);
}

// Guards the check: planted includes up the order are reported, those down it (and outside the sources)
// are not.
TEST(IncludeOrderTest, PlantedIncludesUpTheOrderAreReported) {
  struct Case {
    const char* file;
    const char* includes;
    bool reported;
  };
  const Case cases[] = {
      {"frame/A.cpp", "ui/UIManager.h", true},
      {"ui/B.cpp", "frame/PanelManager.h", false},
      {"engine/core/C.h", "frame/GameManager.h", true},
      {"engine/core/D.h", "engine/math/Vector.h", false},
      {"engine/math/E.h", "engine/core/Object.h", true},
      {"engine/world/F.cpp", "engine/canvas/Canvas.h", true},
      {"engine/canvas/G.cpp", "engine/world/Camera.h", false},
      {"battle/H.cpp", "scene/OrvoActorCtrl.h", false},
      {"scene/I.cpp", "battle/OrvoBattleEngine.h", true},
      {"publisher/J.cpp", "frame/Util.h", true},
      {"publisher/K.cpp", "engine/web/WebClient.h", false},
      {"net/L.cpp", "tests/support/TempDir.h", true},
      {"tests/frame/M.cpp", "app/Host.h", false},
      {"build/frame/N.cpp", "app/Host.h", false},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    fs::path file = fs::path(dir.Path()) / c.file;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#pragma once\n\n#include <vector>\n#include \"" << c.includes << "\"\n";
    std::vector<std::string> upward = UpwardIncludes(dir.Path());
    std::vector<std::string> expected;
    if (c.reported) expected.push_back(std::string(c.file) + ":4: includes " + c.includes);
    EXPECT_EQ(upward, expected) << c.file << " -> " << c.includes;
  }
}

// Guards the table against the document: docs/architecture.md lists the folders in the table's order.
TEST(IncludeOrderTest, TheTableFollowsTheDocument) {
  std::ifstream in("docs/architecture.md");
  std::stringstream text;
  text << in.rdbuf();
  std::string doc = text.str();
  size_t from = doc.find("## Folders and their order");
  size_t to = doc.find("\n## ", from + 1);
  ASSERT_NE(from, std::string::npos);
  std::string section = doc.substr(from, to - from);
  size_t last = 0;
  int lastRank = 0;
  for (const Place& place : kOrder) {
    std::string name = place.folder;
    if (name == "tests" || name == "bench" || (name.rfind("engine/", 0) == 0 && place.rank == 4)) continue;
    size_t at = section.find("`" + name + "`");
    ASSERT_NE(at, std::string::npos) << name << " is not in the folder list";
    if (place.rank > lastRank) {
      EXPECT_GT(at, last) << name << " is listed out of order";
    }
    last = at;
    lastRank = place.rank;
  }
}

}  // namespace
