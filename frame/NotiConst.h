/*
 * Gives the message names as compile-time strings, so that code sending and code handling a
 * message can share one spelling.
 */
#pragma once

// Names of the messages sent through the facade.
struct NotiConst {
  static constexpr const char* START_UP = "StartUp";
  static constexpr const char* DISPATCH_MESSAGE = "DispatchMessage";
  static constexpr const char* UPDATE_MESSAGE = "UpdateMessage";
  static constexpr const char* UPDATE_EXTRACT = "UpdateExtract";
  static constexpr const char* UPDATE_DOWNLOAD = "UpdateDownload";
  static constexpr const char* UPDATE_PROGRESS = "UpdateProgress";
};
