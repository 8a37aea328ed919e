#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "gameplay/MusicManager.h"
#include "ui/SoundManager.h"
#include "services/TSingleton.h"

// The app-wide holder of the music player, the sound-effect player and the hold-dot and
// bullet sprites. A persistent singleton made once by the app (or by a scene that has
// none yet); lives to the end of the run.
class GlobalManager : public TSingleton<GlobalManager> {
public:
    engine::Ref<SoundManager> m_soundManager;
    engine::Ref<MusicManager> m_musicManager;
    std::vector<engine::SpritePtr> m_listSpriteNodeDecor;
    std::vector<engine::SpritePtr> m_listSpriteBullet;

    SoundManager* Sound() const { return m_soundManager.Get(); }
    MusicManager* Music() const { return m_musicManager.Get(); }
    engine::SpritePtr GetSpriteNodeDecor() const;
    engine::SpritePtr GetSpriteBullet() const;
};
