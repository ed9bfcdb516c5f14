#include "app/Host.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// What content/README.md lists as the minimal tree of a development start: from the sample tree, each with
// the line a start logs when it is missing. Folders are bundles (a bundle folder may be empty, a config
// folder needs one table to be a bundle).
struct Piece {
  const char* path;
  const char* missing;
};
const Piece kPieces[] = {
    {"lua/Main.lua", "cannot open Main.lua"},
    {"lua/PreLoad.lua", "cannot open PreLoad"},
    {"lua/Base/Game_C.lua", "cannot open Base/Game_C"},
    {"lua/Base/EventManager.lua", "cannot open Base/EventManager"},
    {"config/client/client.json", "no bundle source has:lua_config_client"},
    {"config/normal/BadWords.json", "normal/BadWords: the table's bytes are missing"},
    {"config/normal/CodeRanges.json", "normal/CodeRanges: the table's bytes are missing"},
    {"config/proto", "no bundle source has:lua_config_proto"},
    {"config/string", "no bundle source has:lua_config_string"},
    {"config/ui/LanguageType.json", "[GetLanguageGameSetting]the table's bytes are missing"},
    {"config/ui/ABFileConfigHead.json", "LoadUIConfigByName error,[UI/ABFileConfigHead] Can't find !"},
    {"config/ui/ABFileConfigIcon.json", "LoadUIConfigByName error,[UI/ABFileConfigIcon] Can't find !"},
    {"config/ui/ABFileConfigSkill.json", "LoadUIConfigByName error,[UI/ABFileConfigSkill] Can't find !"},
    {"config/ui/ABFileConfigUI.json", "LoadUIConfigByName error,[UI/ABFileConfigUI] Can't find !"},
    {"bundles/shaders", "no bundle source has:shaders"},
    {"bundles/audiose", "no bundle source has:audiose"},
    {"bundles/sharemanager", "[VoskShareManager] the share template ShareManager did not load"},
    {"bundles/ui_netconnecting_panel", "no bundle source has:ui_netconnecting_panel"},
    {"package/CSLangType.txt", "[StringConst] the built-in resource CSLangType is missing"},
};

// The minimal tree in `tree`: the sample's pieces, with entry scripts that do nothing but define what the
// frame calls (the sample's own scripts load sample bundles).
void WriteMinimalTree(const std::string& tree) {
  for (const Piece& p : kPieces) {
    fs::path to = fs::path(tree) / p.path;
    fs::create_directories(to.parent_path());
    fs::copy(fs::path("content") / p.path, to, fs::copy_options::recursive);
  }
  engine::Files::WriteText(tree + "/lua/Main.lua", "function Main() end\n");
  engine::Files::WriteText(tree + "/lua/PreLoad.lua", "");
  engine::Files::WriteText(tree + "/lua/Base/Game_C.lua",
                           "Game = {}\nfunction Game.OnInitOK() Debug.Log('minimal tree: OnInitOK') end\n");
  engine::Files::WriteText(tree + "/lua/Base/EventManager.lua",
                           "EventManager = {}\nfunction EventManager.OnGlobalEvent() end\n");
}

HostOptions MinimalRun(const testing_support::TempDir& dir) {
  HostOptions options;
  options.frames = 30;
  options.fixedDt = 1.0 / 20;
  options.dataDir = dir.File("data");
  options.contentDir = dir.File("tree");
  options.looseScripts = true;
  return options;
}

// Guards the minimal tree that content/README.md lists: it starts the scripts with no error and no warning
// but the one of a start without debug switches, and a tree without any one of its pieces says which.
TEST(MinimalTreeTest, StartsCleanlyAndEachMissingPieceIsNamed) {
  engine::Logger::SetConsole(false);
  {
    testing_support::TempDir dir;
    WriteMinimalTree(dir.File("tree"));
    engine::LogCapture log;
    EXPECT_EQ(RunHost(MinimalRun(dir)), 0);
    EXPECT_TRUE(log.Contains("minimal tree: OnInitOK"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "[AssetBundleModule.Initialize]config type is empty"), 1);
  }
  for (const Piece& p : kPieces) {
    SCOPED_TRACE(p.path);
    testing_support::TempDir dir;
    WriteMinimalTree(dir.File("tree"));
    fs::remove_all(fs::path(dir.File("tree")) / p.path);
    engine::LogCapture log;
    RunHost(MinimalRun(dir));
    EXPECT_TRUE(log.Contains(p.missing));
  }
}

}  // namespace
