// The binary node form from a file: every count is untrusted. A read either
// fails cleanly or gives a tree whose own binary form reads back the same.
#include "engine/core/xmlNode.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::cXmlNode node;
    std::string error;
    if (!node.readBinary(data, size, error)) {
        if (error.empty() || node.getChildCount() != 0 || node.getAttributeCount() != 0 || !node.getText().empty())
            std::abort();
        return 0;
    }
    Engine::iXmlNode::tNodeList all;
    node.findDescendants("e", all);
    for (const Engine::iXmlNode* found : all)
        (void)found->getTextA();

    const std::string binary = node.writeBinary();
    Engine::cXmlNode back;
    if (!back.readBinary(binary.data(), binary.size(), error) || back.writeBinary() != binary)
        std::abort();
    return 0;
}
