/*
 * Keeps one shared loader pointer and hands it the whole node, not the "Upgrades" child, once that
 * child is known to exist.
 */
#include "game/units/unitUpgrades.h"

#include "engine/core/xml.h"

#include <string>

namespace {

tUpgradeListLoader upgradeLoader = nullptr;

} // namespace

void setUnitUpgradeLoader(tUpgradeListLoader loader)
{
    upgradeLoader = loader;
}

void loadUnitUpgrades(const Engine::iXmlNode& node, std::vector<iUpgrade*>& levels)
{
    Engine::iXmlNode* list = nullptr;
    // The list is tested before the loader, so a unit without levels loads even when no loader is
    // installed.
    if (!node.getChild("Upgrades", list) || !list)
        return;
    if (!upgradeLoader)
        throw std::string("loadUnitUpgrades(): the game reads no upgrade levels");
    upgradeLoader(node, levels);
}
