/*
 * Builds the light tables from the key-value constants. readLightTables finds out how many tables
 * and lights there are, and readLight collects the fields of one light into the structure the
 * graphics platform uses. Counts are limited before they size or drive anything.
 */
#include "engine/media/meshLights.h"

#include "engine/media/meshMath.h"

#include <algorithm>
#include <string>

namespace Engine {

namespace {

void copyColor(const DXColor& color, float out[4])
{
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
    out[3] = color.a;
}

platform::sMeshLight readLight(cKeyValueStore& constants, const std::string& section, uint32_t number)
{
    const std::string prefix = "light_" + std::to_string(number) + "_";
    // Builds the full key from the light's number: light 0 and "diffuse" give "light_0_diffuse".
    auto key = [&](const char* field) { return prefix + field; };
    platform::sMeshLight light;
    constants.getUInt(section, key("type"), light.type);
    DXColor color;
    // The colour is reset as the argument is evaluated, so nothing from the previous lookup
    // carries over, and it is copied only when the lookup reports success.
    if (constants.getColor(section, key("diffuse"), color = {}))
        copyColor(color, light.diffuse);
    if (constants.getColor(section, key("specular"), color = {}))
        copyColor(color, light.specular);
    if (constants.getColor(section, key("ambient"), color = {}))
        copyColor(color, light.ambient);
    Vector3 position, direction;
    constants.getVector3(section, key("position"), position);
    constants.getVector3(section, key("direction"), direction);
    constants.getFloat(section, key("range"), light.range);
    constants.getFloat(section, key("falloff"), light.falloff);
    constants.getFloat(section, key("attenuation0"), light.attenuation0);
    constants.getFloat(section, key("attenuation1"), light.attenuation1);
    constants.getFloat(section, key("attenuation2"), light.attenuation2);
    constants.getFloat(section, key("theta"), light.theta);
    constants.getFloat(section, key("phi"), light.phi);
    // Only the direction is flipped, the position is taken as it stands: a stored (0, 1, 0)
    // becomes (0, -1, 0). Normalizing after the flip gives the same result as before it, since the
    // length does not change.
    direction.y = -direction.y;
    fastNormalize(direction);
    light.position[0] = position.x;
    light.position[1] = position.y;
    light.position[2] = position.z;
    light.direction[0] = direction.x;
    light.direction[1] = direction.y;
    light.direction[2] = direction.z;
    return light;
}

} // namespace

std::vector<sLightTable> readLightTables(cKeyValueStore& constants)
{
    int32_t tableCount = 0;
    constants.getInt("lightConfig", "count", tableCount);
    // A negative count is raised to 0 first; cast directly to size_t it would become a huge size.
    std::vector<sLightTable> tables(static_cast<size_t>(std::max(tableCount, 0)));
    for (size_t t = 0; t < tables.size(); ++t) {
        // Table numbers start at 0 and match the position in the result, so tables[0] comes from
        // "lights0".
        const std::string section = "lights" + std::to_string(t);
        uint32_t lightCount = 0;
        constants.getUInt(section, "count", lightCount);
        constants.getColor(section, "ambient", tables[t].ambient);
        // A count of 12 is cut to 8, so lights 0 to 7 are read and the others are left out.
        lightCount = std::min(lightCount, maxTableLights);
        for (uint32_t i = 0; i < lightCount; ++i)
            tables[t].lights.push_back(readLight(constants, section, i));
    }
    return tables;
}

} // namespace Engine
