// The upgrade levels of the men's line units (bridge roads), read from
// their "Upgrades" element. The records are the buildings' upgrade
// records, which live above the men's layer: the composition root installs
// the loader that makes them, explicitly, at start.
#pragma once

#include <vector>

namespace Engine {
class iXmlNode;
}
class iUpgrade;

// Replaces `levels` by the records of node's "Upgrades" child; leaves it as
// it was without one.
using tUpgradeListLoader = void (*)(const Engine::iXmlNode& node, std::vector<iUpgrade*>& levels);
void setUnitUpgradeLoader(tUpgradeListLoader loader);
// Throws when the game installed no loader and the node has levels to read.
void loadUnitUpgrades(const Engine::iXmlNode& node, std::vector<iUpgrade*>& levels);
