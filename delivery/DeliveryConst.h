#pragma once

// Names of resource delivery that are data: files, bundles, keys and texts.
namespace DeliveryConst {

// The file server that a client without a client.json row talks to: the loopback development server.
inline constexpr const char* kDevelopmentFileServerUrl = "http://127.0.0.1:8000/";
inline constexpr const char* kBundleIdentifier = "com.dadez.trivvets";
// The default of the stream-cipher key shared with the login and game servers (Client::NetKey).
inline constexpr unsigned char kDefaultNetKey[8] = {'T', 'r', 'i', 'v', 'v', 'e', 't', 's'};

inline constexpr const char* kClientJsonAsset = "client.json.bytes";
inline constexpr const char* kClientConfigBundle = "lua_config_client";

}  // namespace DeliveryConst
