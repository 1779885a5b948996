// XML text as it would come from a data file: parsing must either build a
// tree or fail cleanly, and a built tree must survive the binary round trip.
#include "engine/core/xmlNode.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Touches every operation a loader uses, so that a tree in a bad state
// shows up under the sanitizers.
void walk(const Engine::iXmlNode& node, uint32_t& budget)
{
    if (budget == 0)
        return;
    --budget;
    std::wstring value;
    for (uint32_t i = 0; i < node.getAttributeCount(); ++i) {
        const auto* at = node.getAttributeAt(i);
        node.getAttribute(value, (*at)->first.c_str());
    }
    (void)node.getInt();
    (void)node.getColor();
    (void)node.getVector2();
    (void)node.getTextA();
    for (uint32_t i = 0; i < node.getChildCount(); ++i) {
        Engine::iXmlNode* child = nullptr;
        std::string name;
        if (!node.getChildAt(i, child, &name) || node.countChildren(name) == 0)
            std::abort();
        walk(*child, budget);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::cXmlNode node;
    std::string error;
    if (!node.parseText(reinterpret_cast<const char*>(data), size, error)) {
        if (error.empty() || node.getChildCount() != 0 || node.getAttributeCount() != 0 || !node.getText().empty())
            std::abort();
        return 0;
    }
    uint32_t budget = 10000;
    walk(node, budget);
    Engine::iXmlNode::tNodeList all;
    node.findDescendants("a", all);

    const std::string binary = node.writeBinary();
    Engine::cXmlNode back;
    if (!back.readBinary(binary.data(), binary.size(), error) || back.writeBinary() != binary)
        std::abort();
    return 0;
}
