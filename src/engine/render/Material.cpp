/*
 * Looks up named floats without adding entries for missing names.
 */
#include "engine/render/Material.h"

namespace engine {

float Material::GetFloat(const std::string& name) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.f : it->second;
}

}  // namespace engine
