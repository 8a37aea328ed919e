/*
 * Enrols each collider with Physics2D on construction and withdraws it on destruction.
 */
#include "engine/physics/Collider2D.h"

#include "engine/physics/Physics2D.h"

namespace engine {

Collider2D::Collider2D() { Physics2D::Register(this); }
Collider2D::~Collider2D() { Physics2D::Unregister(this); }

}  // namespace engine
