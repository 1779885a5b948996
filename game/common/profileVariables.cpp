/*
 * Builds numbered variable names by appending a decimal index.
 */
#include "game/common/profileVariables.h"

std::string makeIndexedKey(std::string_view name, int32_t index)
{
    std::string key(name);
    key += std::to_string(index);
    return key;
}
