#pragma once

#include <string>

// Where a host finds the asset pack when no --assets flag names one: beside an installed binary
// (PREFIX/share/zelvoria for PREFIX/bin/zelvoria), else the pack of the build tree the binary
// was built in (`buildTreePack`).
std::string defaultAssetDir(const std::string& buildTreePack);
