#include "engine/core/constants.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"

namespace Engine {

cConstants::cConstants(const std::string& path) : cKeyValueStore(path)
{
    cXmlNode* document = getResourceManager()->getXml(m_path);
    addDocument(*document);
}

} // namespace Engine
