/*
 * Keeps one factory per service slot in a table that starts out all null.
 */
#include "engine/core/serviceHooks.h"

#include <array>
#include <cstddef>

namespace Engine {

namespace {

std::array<tServiceFactory, static_cast<std::size_t>(eServiceSlot::count)> g_factories{};

} // namespace

void setServiceFactory(eServiceSlot slot, tServiceFactory factory)
{
    // A slot outside the table, such as count, throws std::out_of_range.
    g_factories.at(static_cast<std::size_t>(slot)) = factory;
}

tServiceFactory getServiceFactory(eServiceSlot slot)
{
    return g_factories.at(static_cast<std::size_t>(slot));
}

} // namespace Engine
