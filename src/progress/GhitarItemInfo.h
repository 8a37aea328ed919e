#pragma once

#include <cstdint>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "ui/GhitarItemState.h"

// One owned guitar in the player record: its id, state and whether it is the one in use.
// Shared between the record and the guitar cards like SongInfo; lives as long as either.
class GhitarItemInfo {
public:
    GhitarItemInfo() = default;
    GhitarItemInfo(int32_t id, GhitarItemState state, bool isUsing) : _id(id), _state(state), _isUsing(isUsing) {}

    int32_t Id() const { return _id; }
    GhitarItemState State() const { return _state; }
    bool IsUsing() const { return _isUsing; }
    void SetId(int32_t id) { _id = id; }
    void SetState(GhitarItemState state) { _state = state; }
    void SetUsing(bool isUsing) { _isUsing = isUsing; }

private:
    friend void to_json(nlohmann::ordered_json& j, const GhitarItemInfo& info);
    friend void from_json(const nlohmann::ordered_json& j, GhitarItemInfo& info);

    int32_t _id = 0;
    GhitarItemState _state = GhitarItemState::Lock;
    bool _isUsing = false;
};

using GhitarItemInfoPtr = std::shared_ptr<GhitarItemInfo>;

// Keys in the stored order: _id, _state, _isUsing.
void to_json(nlohmann::ordered_json& j, const GhitarItemInfo& info);
void from_json(const nlohmann::ordered_json& j, GhitarItemInfo& info);
