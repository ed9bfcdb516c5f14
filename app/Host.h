#pragma once

#include "engine/web/TransferLimits.h"

#include <optional>
#include <string>
#include <vector>

// The headless host: owns the engine and runs the player loop until told to stop.
struct HostOptions {
  long long frames = -1;               // stop after this many frames (-1: no limit)
  double seconds = -1;                 // stop after this much frame time (-1: no limit)
  double fixedDt = 0;                  // > 0: step with this delta as fast as possible, on a manual clock
  std::string dataDir;                 // persistent data folder
  std::string contentDir = "content";  // the content source tree (with --content: served unpacked)
  bool looseScripts = false;           // --content: scripts, tables and bundles come from contentDir, unpacked
  std::string packageDir = TRIVVETS_PACKAGE_DIR;  // the packed package the client reads its bundles from
  std::string logLevel = "log";
  std::string inputScript;   // a file of timed taps and drags to replay
  bool dumpUi = false;       // print the UI tree with screen rectangles when the run ends
  std::string caBundle;      // extra certificate authorities to trust (the loopback file server's test CA)
  std::string deviceScript;  // the channel-SDK stand-in's answers (JSON)
  std::string fileServer;    // the file-server mirrors instead of client.json's (the run command's loopback server)
  std::string audioOut;      // render the sound headless into this WAV file
  std::string screenshot;    // draw the last frame's UI in software into this PNG file
  // The connect time-out and the low-speed limit of every web and FTP transfer (tests make them small).
  engine::TransferLimits transferLimits;
  // With fixedDt: the wall clock advances with the frames too, so waits on it (the mirrors' back-off) last
  // frame time, not real time. For tests; the transfers themselves still run in real time.
  bool wallClockFollowsFrames = false;
};

// Parses the command line; nothing (after printing why, or the help text) when the run should not start.
// `exitCode` is then 0 for --help and 2 for a usage error.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args, int& exitCode);

// Registers the scene-file makers of every component the client's content may name (RunHost does it first).
void RegisterComponentTypes();

// Runs the client; returns the process exit code.
int RunHost(const HostOptions& options);
