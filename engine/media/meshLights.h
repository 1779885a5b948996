// The light tables that meshes are lit with, read from the constants: the
// number of tables in "lightConfig" "count", and per table n the section
// "lights" + n with "count", "ambient" and, per light i, the keys
// "light_<i>_<field>" for the fields type, diffuse, specular, ambient,
// position, direction, range, falloff, attenuation0, attenuation1,
// attenuation2, theta and phi. A missing count gives no tables or no
// lights; a missing field stays 0. A light's direction is stored with y
// negated (the design space runs downwards) and about unit length.
#pragma once

#include "engine/core/keyValueStore.h"
#include "engine/platform/graphics.h"

#include <cstdint>
#include <vector>

namespace Engine {

struct sLightTable {
    std::vector<platform::sMeshLight> lights;
    DXColor ambient;
};

// Lights a device lights a mesh with at once (the mesh program's light
// slots); a table's lights past it are not read.
inline constexpr uint32_t maxTableLights = 8;

std::vector<sLightTable> readLightTables(cKeyValueStore& constants);

} // namespace Engine
