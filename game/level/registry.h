// The instance registries behind Engine::cStorage<T,0> (storage.h): one set
// per class T of every live instance made through the wrapper, keyed by
// creation serial, so that walks and "first found" answers come in the
// order the objects were made, in every run.
//
// Every registry that has held an instance is on one list, so that debug
// builds can check at the end of a tick that no registry holds a view that
// is dead or queued for destruction (findStaleRegistryEntries).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace Engine {
class cView;
}

class cRegistryBase {
public:
    cRegistryBase(const cRegistryBase&) = delete;
    cRegistryBase& operator=(const cRegistryBase&) = delete;

    // The instances as views, by serial.
    const std::map<uint64_t, Engine::cView*>& getViews() const { return m_views; }
    const std::string& getClassName() const { return m_className; }

protected:
    explicit cRegistryBase(const std::type_info& type);
    ~cRegistryBase() = default;

    void addView(uint64_t serial, Engine::cView* view) { m_views.emplace(serial, view); }
    void removeView(uint64_t serial) { m_views.erase(serial); }

private:
    std::map<uint64_t, Engine::cView*> m_views;
    std::string m_className;
};

template <class T>
class cRegistry final : public cRegistryBase {
public:
    using tInstances = std::map<uint64_t, T*>;

    cRegistry() : cRegistryBase(typeid(T)) {}

    // Made once and never freed: objects may leave it as late as the
    // program's exit.
    static cRegistry& instance()
    {
        static cRegistry* const registry = new cRegistry;
        return *registry;
    }

    void add(T* object)
    {
        const uint64_t serial = object->getSerial();
        m_instances.emplace(serial, object);
        addView(serial, object);
    }
    // Nothing happens for an object that is not in the set.
    void remove(T* object)
    {
        const uint64_t serial = object->getSerial();
        m_instances.erase(serial);
        removeView(serial);
    }
    const tInstances& getInstances() const { return m_instances; }

private:
    tInstances m_instances;
};

// Every registry that has been used, in the order of first use.
const std::vector<const cRegistryBase*>& getRegistries();

// One line per registry entry that is no longer a live view of its serial,
// or is queued for destruction; empty when every registry is sound.
std::vector<std::string> findStaleRegistryEntries();
// The end-of-tick check of debug builds: stops the program with the stale
// entries on the standard error.
void checkRegistriesAtTickEnd();
