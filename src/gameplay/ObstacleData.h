#pragma once

#include <cstdint>

#include "content/reader/NoteData.h"
#include "gameplay/GameConfig.h"

// The per-template data of an obstacle (kind, damage, score) and, set at spawn, its lane
// and note. A plain record held by value in Obstacle.
struct ObstacleData {
    ObstacleType m_type = ObstacleType::Tap;
    LineIndex m_line = LineIndex::LeftLine;
    float m_damage = 0;
    int32_t m_score = 0;
    Korvalin::Data::NoteData m_noteData;
};
