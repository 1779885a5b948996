/*
 * Keeps one list of registries, which each registry joins in its base constructor, and compares
 * their entries with the views that live. The search only reports what it finds; the end-of-tick
 * check prints those lines and aborts.
 */
#include "game/level/registry.h"

#include "engine/ui/view.h"
#include "engine/ui/viewManager.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::vector<const cRegistryBase*>& registries()
{
    // Made on first use and never freed, so it is ready during static initialisation and still
    // there at exit.
    static std::vector<const cRegistryBase*>* const list = new std::vector<const cRegistryBase*>;
    return *list;
}

} // namespace

// The class name as written in the source, for the messages.
static std::string readableName(const char* mangled)
{
    int status = 0;
    // The demangler allocates with malloc, hence free as the deleter; if it fails, the mangled
    // name is used.
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

cRegistryBase::cRegistryBase(const std::type_info& type) : m_className(readableName(type.name()))
{
    registries().push_back(this);
}

const std::vector<const cRegistryBase*>& getRegistries()
{
    return registries();
}

std::vector<std::string> findStaleRegistryEntries()
{
    std::vector<std::string> stale;
    for (const cRegistryBase* registry : registries()) {
        for (const auto& [serial, view] : registry->getViews()) {
            // A newer view may live at a dead one's address, so the serial must match too: an
            // entry keyed 7 whose view answers 9 is reported as dead.
            const char* fault = nullptr;
            // The view is read only once it is known to live.
            if (!Engine::cView::isAlive(view) || view->getSerial() != serial)
                fault = "is dead";
            else if (Engine::cViewManager::isQueuedForDestroy(view))
                fault = "is queued for destruction";
            if (fault)
                stale.push_back(std::string("the registry of ") + registry->getClassName() + " holds view "
                                + std::to_string(serial) + ", which " + fault);
        }
    }
    return stale;
}

void checkRegistriesAtTickEnd()
{
    const std::vector<std::string> stale = findStaleRegistryEntries();
    if (stale.empty())
        return;
    for (const std::string& line : stale)
        std::fprintf(stderr, "%s\n", line.c_str());
    std::abort();
}
