/*
 * Adds one click listener to the button on the same object, trying in Awake and again in Start;
 * m_listening prevents a second listener, which would double the sound.
 */
#include "ui/ButtonAudio.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "gameplay/GlobalManager.h"

void ButtonAudio::Awake() { Listen(); }

// A button added after this component is found here.
void ButtonAudio::Start() { Listen(); }

void ButtonAudio::Listen() {
    if (m_listening) return;
    auto* button = GetComponent<engine::Button>();
    if (!button) return;
    m_listening = true;
    engine::Ref<ButtonAudio> self(this);
    button->onClick.AddListener([self] {
        ButtonAudio* audio = self.Get();
        GlobalManager* global = GlobalManager::Instance();
        SoundManager* sound = global ? global->Sound() : nullptr;
        // The name is read at click time, so a later change of buttonName is heard.
        if (audio && sound) sound->PlaySoundEffect(audio->buttonName);
    });
}
