#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SongConfig;
class LoadingPopup;

// The controller of the "Loading" scene: makes the tutorial song current for a player who
// has not finished the tutorial, then starts the loading screen's text animation. Lives
// with its scene.
class Loading : public engine::Component {
public:
    SongConfig* _songTutorial = nullptr;
    engine::Ref<LoadingPopup> _loadingPopup;
    // Scene data: a song asked for on the command line takes the tutorial's place.
    bool _skipTutorial = false;

    void LoadBinTutorial();
    // Developer operations.
    void LoadAllBin();
    void UnlockAllSong();

    void Awake() override;
    void Start() override;
};
