#pragma once

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// A dictionary that authored data stores as two parallel arrays, m_keys and m_values:
// OnBeforeSerialize fills them from the pairs, OnAfterDeserialize rebuilds the pairs from
// them (a repeated key keeps its last value) and drops them. Arrays that are absent or of
// different lengths leave the dictionary as it is. It is an unordered_map with all its
// operations; the owner (e.g. a guitar-look table) holds it by value.
template <class TKey, class TValue, class Hash = std::hash<TKey>>
class KnDictionary : public std::unordered_map<TKey, TValue, Hash> {
public:
    using Base = std::unordered_map<TKey, TValue, Hash>;

    std::optional<std::vector<TKey>> m_keys;
    std::optional<std::vector<TValue>> m_values;

    KnDictionary() = default;
    explicit KnDictionary(const Base& dict) : Base(dict.size()) { CopyPairs(dict); }

    void CopyFrom(const Base& dict) {
        Base::clear();
        CopyPairs(dict);
    }

    void OnBeforeSerialize() {
        m_keys.emplace();
        m_values.emplace();
        m_keys->reserve(Base::size());
        m_values->reserve(Base::size());
        for (auto& [k, v] : static_cast<Base&>(*this)) {
            m_keys->push_back(k);
            m_values->push_back(v);
        }
    }

    void OnAfterDeserialize() {
        if (!m_keys || !m_values || m_keys->size() != m_values->size()) return;
        Base::clear();
        for (size_t i = 0; i < m_keys->size(); ++i) Base::insert_or_assign((*m_keys)[i], (*m_values)[i]);
        m_keys.reset();
        m_values.reset();
    }

private:
    void CopyPairs(const Base& dict) {
        for (auto& [k, v] : dict) Base::insert_or_assign(k, v);
    }
};

// The stored form {"m_keys": [...], "m_values": [...]}, through the serialization callbacks.
template <class K, class V, class H>
void to_json(nlohmann::ordered_json& j, const KnDictionary<K, V, H>& dict) {
    KnDictionary<K, V, H> copy(dict);
    copy.OnBeforeSerialize();
    j = nlohmann::ordered_json::object();
    j["m_keys"] = *copy.m_keys;
    j["m_values"] = *copy.m_values;
}

template <class K, class V, class H>
void from_json(const nlohmann::ordered_json& j, KnDictionary<K, V, H>& dict) {
    if (auto it = j.find("m_keys"); it != j.end()) dict.m_keys = it->template get<std::vector<K>>();
    if (auto it = j.find("m_values"); it != j.end()) dict.m_values = it->template get<std::vector<V>>();
    dict.OnAfterDeserialize();
}
