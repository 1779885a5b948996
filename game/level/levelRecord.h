// The saved state of one level, kept by the running game per level number
// and stored in the player's save file (game/shell/saveFile.h) in its
// archive form: level number (int32), byte count n (int32), then the n
// bytes of the level screen's state.
//
// A state is written over the record from its start, and the record never
// shrinks: a shorter state leaves the tail of a longer one from before in
// place, and the level's reader stops where its state ends.
#pragma once

#include "engine/core/arch.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sLevelRecord {
    int32_t level = -1;
    std::vector<uint8_t> bytes;

    // The archive form. A byte count larger than what the archive has left
    // is refused before anything is sized, with the level number already
    // read, so that the refusal can name it.
    void save(Engine::iArch& arch) const;
    void load(Engine::iArch& arch);

    // A writer over the buffer from its start, and a reader from its start;
    // the caller owns them, the record must outlive them.
    std::unique_ptr<Engine::iArch> createWriter();
    std::unique_ptr<Engine::iArch> createReader() const;

    bool operator==(const sLevelRecord& other) const = default;
};

// The level as the player counts it on the map, from 1. Level numbers come
// from the player's files, so the largest int32 is one of them: the number
// is widened before 1 is added.
std::string levelNumberText(int32_t level);
