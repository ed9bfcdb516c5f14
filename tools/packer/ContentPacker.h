#pragma once

#include <string>

// What the packer makes of a content source tree (content/README.md gives the tree's layout).
struct PackOptions {
  std::string content;               // the source tree
  std::string out;                   // the package folder to fill
  std::string platform = "Android";  // the platform folder name, also the manifest bundle's file name
  // Zip mode: the bundles and lists go into zips listed in zipinfo.txt, unpacked on the first run; the
  // package keeps only "lua_config_client" beside them. Otherwise the bundles are read in place.
  bool zipMode = false;
  // Not empty: <out>/<platform>/ becomes the patch from this earlier tree to `content`, as a file server
  // serves it: the bundles that changed or are new, the manifest bundle, files.txt and files.md5 of the
  // whole new version. Nothing else is written.
  std::string base;
};

// Packs the tree into <out>/<platform>/: one bundle file per bundle (its file name is its name, no
// extension), the manifest bundle <platform>, files.txt ("name|size|md5" per file), files.md5 and
// zipinfo.txt (and the zips in zip mode); package/ is copied to <out>/Resources/. False (logged) on any
// fault: a tree that breaks the layout's rules, a file that cannot be read or written.
bool PackContent(const PackOptions& options);
