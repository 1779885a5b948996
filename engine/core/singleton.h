// One instance per class for every engine service and game-wide manager.
//
// The instance registers itself when constructed and unregisters when
// destroyed; a second construction while one lives throws the C string
// "Object already exist." (a plain const char*, as every caller expects).
#pragma once

namespace Engine {

template <class T>
class cSingleton {
public:
    cSingleton(const cSingleton&) = delete;
    cSingleton& operator=(const cSingleton&) = delete;

    // Null before construction and after destruction.
    static T* getInstance() { return static_cast<T*>(s_instance); }
    // Whether an instance is registered, without taking it as a T: true also
    // while the instance is being destroyed, when it is no longer one.
    static bool exists() { return s_instance != nullptr; }

protected:
    cSingleton()
    {
        if (s_instance)
            throw "Object already exist.";
        // Stored as the base: the derived object does not exist yet.
        s_instance = this;
    }
    ~cSingleton() { s_instance = nullptr; }

private:
    static inline cSingleton* s_instance = nullptr;
};

} // namespace Engine
