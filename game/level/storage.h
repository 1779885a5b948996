// Engine::cStorage<T,0>: T made so that it is registered. The wrapper adds
// no field; its constructor enters the new object into T's registry and
// its destructor takes it out before T's destructor runs. Whether an object
// is in the registry therefore depends on how it was made: an object made
// as its plain class is not registered (registry.h).
//
// A class that registers itself without the wrapper calls registerInstance
// and unregisterInstance itself.
#pragma once

#include "game/level/registry.h"

#include <utility>

namespace Engine {

template <class T, int N = 0>
class cStorage : public T {
public:
    using tInstances = typename cRegistry<T>::tInstances;

    template <class... A>
    explicit cStorage(A&&... args) : T(std::forward<A>(args)...)
    {
        registerInstance(this);
    }
    ~cStorage() override { unregisterInstance(this); }

    // Every live registered instance of T, by creation serial.
    static const tInstances& getInstances() { return cRegistry<T>::instance().getInstances(); }
    static void registerInstance(T* object) { cRegistry<T>::instance().add(object); }
    static void unregisterInstance(T* object) { cRegistry<T>::instance().remove(object); }
};

} // namespace Engine
