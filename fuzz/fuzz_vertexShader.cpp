// Vertex-shader files as the device factory takes them: any bytes end in a
// translation or a reason, never in a read past the end; a translation is
// the whole vertex stage, a refusal gives no source.
#include "engine/media/vertexShaderCode.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string source;
    std::string reason;
    if (Engine::translateVertexShader(data, size, source, reason)) {
        if (!reason.empty() || source.find("void vertexStage(") == std::string::npos
            || source.find("texCoord0 = oT[0];\n}\n") == std::string::npos)
            std::abort();
    } else if (reason.empty() || !source.empty()) {
        std::abort();
    }
    return 0;
}
