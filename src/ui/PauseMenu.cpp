// The pause menu and the frozen world behind it.
#include "ui/PauseMenu.h"

#include "flow/GameManager.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

void PauseMenu::OnEnable() {
    platform::Ref<PauseMenu> self = this;
    gameObject().world().backPressed.Fill([self] {
        if (self) self->Back();
    });
}

void PauseMenu::OnDisable() {
    gameObject().world().backPressed.Clear();
    if (isOpen()) Resume();
}

void PauseMenu::OnDestroy() { gameObject().world().SetFrozen(false); }

void PauseMenu::Open() {
    if (!panel || isOpen()) return;
    panel->SetActive(true);
    if (confirmPanel) confirmPanel->SetActive(false);
    ShowVolumes();
    gameObject().world().SetFrozen(true);
    if (platform::Audio* audio = platform::Audio::Existing()) audio->SetMenuPause(true);
    platform::Log::Debug("Paused");
}

void PauseMenu::Resume() {
    if (confirmPanel) confirmPanel->SetActive(false);
    if (panel) panel->SetActive(false);
    gameObject().world().SetFrozen(false);
    if (platform::Audio* audio = platform::Audio::Existing()) audio->SetMenuPause(false);
}

void PauseMenu::Back() {
    if (confirmPanel && confirmPanel->activeSelf())
        CancelStartOver();
    else if (isOpen())
        Resume();
    else
        Open();
}

void PauseMenu::ShowGuideAgain() {
    showGuideAgain();
    Resume();
}

void PauseMenu::AskToStartOver() {
    if (confirmPanel) confirmPanel->SetActive(true);
}

void PauseMenu::CancelStartOver() {
    if (confirmPanel) confirmPanel->SetActive(false);
}

void PauseMenu::ConfirmStartOver() {
    Resume();
    GameManager::instance()->StartOver();
}

void PauseMenu::ChangeVolume(platform::AudioBus bus, int delta) {
    platform::Settings& settings = gameObject().world().settings();
    platform::SetVolume(settings, bus, platform::GetVolume(settings, bus) + delta);
    if (platform::Audio* audio = platform::Audio::Existing()) audio->PreviewVolume(bus);
    ShowVolumes();
}

void PauseMenu::ShowVolumes() {
    const platform::Settings& settings = gameObject().world().settings();
    for (VolumeRow& row : volumeRows) {
        const int volume = platform::GetVolume(settings, row.bus);
        if (row.bar) row.bar->SetValue(static_cast<float>(volume));
        if (row.value) row.value->text = std::to_string(volume);
    }
}

void PauseMenu::Quit() {
    Resume();
    gameObject().world().RequestQuit();
}
