// The player's progress as the game keeps it: typed variables in the
// profile's property maps, reached through cProfileManager's static
// getInt/setInt/getBool/setBool. Those need no manager object, so the
// variables exist and work also before and without one (a level started
// from the command line plays without a profile); a variable read before it
// was set is created with 0 or false, and is then saved with the profile.
//
//   "CurrentLevel"      int   the level played or last opened; -1: none
//   "LevelOpen" + i     bool  level i is open on the strategic map
//   "Product" + id      int   upgrade plans of product id 0..33 held
//   "started"           int   below 1: the profile's first start
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace profileKey {

constexpr const char* currentLevel = "CurrentLevel";
constexpr const char* levelOpen = "LevelOpen";
constexpr const char* product = "Product";
constexpr const char* started = "started";

} // namespace profileKey

// Product ids run from 0 to this count - 1.
constexpr int32_t kProductCount = 34;

// The name followed by the index in decimal ("LevelOpen3", "Product-1").
// Returned by value: each key stays valid however many are built after it.
std::string makeIndexedKey(std::string_view name, int32_t index);
