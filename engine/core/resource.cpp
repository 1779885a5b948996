#include "engine/core/resource.h"

#include "engine/core/resourceManager.h"

namespace Engine {

cResource::cResource(std::string name) : m_name(std::move(name)) {}

cResource::~cResource()
{
    if (cResourceManager* manager = getResourceManager())
        manager->unregisterResource(this);
}

cResource* cResource::addRef()
{
    ++m_refCount;
    return this;
}

bool cResource::release()
{
    --m_refCount;
    return m_refCount < 1;
}

bool cResource::isReferenced() const
{
    return m_refCount > 0;
}

const std::string& cResource::getName() const
{
    return m_name;
}

} // namespace Engine
