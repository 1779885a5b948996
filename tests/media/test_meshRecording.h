// The recording graphics layer with mesh drawing: device stores kept as
// their bytes, and every mesh draw kept with copies of its matrices and
// lights, for the tests of what the mesh resources and the mesh renderer
// hand the device.
#pragma once

#include "tests/media/test_renderRecording.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace rwtest {

struct RecordedMeshDraw {
    Engine::platform::sMeshDraw draw;
    std::vector<float> matrices;
    std::vector<Engine::platform::sMeshLight> lights;
};

class RecordingMeshGraphics : public RecordingGraphics, public Engine::platform::iMeshGraphics {
public:
    Engine::platform::iMeshGraphics* getMeshGraphics() override { return this; }
    uint32_t maxBones() const override { return 256; }
    Engine::platform::tBufferId createBuffer(const void* data, uint32_t bytes) override
    {
        if (refuseBuffers)
            return 0;
        const Engine::platform::tBufferId id = ++lastBuffer;
        buffers[id] = data ? std::string(static_cast<const char*>(data), bytes) : std::string(bytes, '\0');
        log.push_back("buffer " + std::to_string(id) + " " + std::to_string(bytes));
        return id;
    }
    void writeBuffer(Engine::platform::tBufferId buffer, const void* data, uint32_t bytes) override
    {
        buffers.at(buffer).replace(0, bytes, static_cast<const char*>(data), bytes);
    }
    void deleteBuffer(Engine::platform::tBufferId buffer) override
    {
        buffers.erase(buffer);
        log.push_back("delete buffer " + std::to_string(buffer));
    }
    void drawMesh(const Engine::platform::sMeshDraw& draw) override
    {
        RecordedMeshDraw r{draw, std::vector<float>(draw.matrices, draw.matrices + 16 * draw.matrixCount), {}};
        if (draw.lights)
            r.lights.assign(draw.lights, draw.lights + draw.lightCount);
        r.draw.matrices = nullptr;
        r.draw.lights = nullptr;
        meshDraws.push_back(r);
        log.push_back("mesh " + std::to_string(draw.triangleCount) + (draw.lighting ? " lit" : " unlit"));
    }

    bool refuseBuffers = false;
    Engine::platform::tBufferId lastBuffer = 0;
    std::map<Engine::platform::tBufferId, std::string> buffers;
    std::vector<RecordedMeshDraw> meshDraws;
};

} // namespace rwtest
