// The pause menu and the frozen world behind it.
#include "ui/PauseMenu.h"

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "platform/FileTransfer.h"
#include "ui/TextFit.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

// The handler holds a Ref to the menu and tests it before calling Back, so a back press that finds
// the menu gone does nothing.
void PauseMenu::OnEnable() {
    platform::Ref<PauseMenu> self = this;
    gameObject().world().backPressed.Fill([self] {
        if (self) self->Back();
    });
}

// Gives up the back key first, then closes an open menu. Without that Resume the world would stay
// frozen and the audio in its menu pause, with no active menu left to end either.
void PauseMenu::OnDisable() {
    gameObject().world().backPressed.Clear();
    if (isOpen()) Resume();
}

void PauseMenu::OnDestroy() { gameObject().world().SetFrozen(false); }

// Freezes the world only when there is a panel to show: without one isOpen() stays false, and the
// player would face a frozen world with no menu. The confirmation and the message line are reset
// because they may be left over from an earlier visit.
void PauseMenu::Open() {
    if (!panel || isOpen()) return;
    panel->SetActive(true);
    if (confirmPanel) confirmPanel->SetActive(false);
    ShowVolumes();
    ShowMessage("");
    gameObject().world().SetFrozen(true);
    if (platform::Audio* audio = platform::Audio::Existing()) audio->SetMenuPause(true);
    platform::Log::Debug("Paused");
}

// Undoes what Open did, without asking whether the menu is open, so callers such as ShowGuideAgain
// and Quit can call it in either state.
void PauseMenu::Resume() {
    if (confirmPanel) confirmPanel->SetActive(false);
    if (panel) panel->SetActive(false);
    gameObject().world().SetFrozen(false);
    if (platform::Audio* audio = platform::Audio::Existing()) audio->SetMenuPause(false);
}

void PauseMenu::Back() {
    // The confirmation lies inside the open menu, so both can be active at once. It has to be
    // tested first, or Back would close the whole menu instead of one step.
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
    // Thaws the world and ends the audio's menu pause before the game starts over, so neither
    // carries into the new start.
    Resume();
    GameManager::instance()->StartOver();
}

void PauseMenu::ChangeVolume(platform::AudioBus bus, int delta) {
    platform::Settings& settings = gameObject().world().settings();
    platform::SetVolume(settings, bus, platform::GetVolume(settings, bus) + delta);
    if (platform::Audio* audio = platform::Audio::Existing()) audio->PreviewVolume(bus);
    // Reads the volumes back from the settings instead of adding delta to the row, so the row
    // shows the value as it was stored.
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

namespace {
std::string WithFile(std::string format, const std::string& file) {
    const auto at = format.find("{file}");
    // 6 is the length of "{file}". Only the first one is replaced, and a format without it comes
    // back unchanged.
    if (at != std::string::npos) format.replace(at, 6, file);
    return format;
}
constexpr float kMessageFontSize = 20;
}  // namespace

void PauseMenu::ShowMessage(const std::string& text) {
    std::vector<platform::Text*> lines;
    for (const platform::Ref<platform::Text>& l : messageLines)
        if (l) lines.push_back(l.Get());
    FitTextToLines(text, lines, kMessageFontSize);
}

void PauseMenu::ExportSave() {
    platform::FileTransfer* files = platform::FileTransfer::Installed();
    DataManager* data = DataManager::Existing();
    if (!files || !data) return;
    const std::vector<uint8_t> bytes = data->ExportSave();
    // No bytes means there is nothing to hand over, so the player is told so and no empty file is
    // offered.
    if (bytes.empty()) {
        ShowMessage(nothingToExport);
        return;
    }
    const std::string name = data->fileName + ".dat";
    files->Offer(name, bytes);
    ShowMessage(WithFile(exportedFormat, name));
}

void PauseMenu::ImportSave() {
    platform::FileTransfer* files = platform::FileTransfer::Installed();
    if (!files) return;
    // The answer arrives through a callback, so it carries a Ref: if the menu is gone by then, the
    // picked file is dropped.
    platform::Ref<PauseMenu> self = this;
    files->Pick(
        [self](const std::string& name, std::vector<uint8_t> bytes) {
            if (PauseMenu* menu = self.Get()) menu->TakeImport(name, bytes);
        },
        save::SaveFileStore::kMaxFileBytes);
}

void PauseMenu::TakeImport(const std::string& name, std::span<const uint8_t> bytes) {
    std::string error;
    GameManager* flow = GameManager::instance();
    // Without a GameManager the import counts as failed too, and the error text in the log is then
    // empty.
    if (flow && flow->ImportSave(bytes, error)) return;  // the scene reloads from the import
    platform::Log::Warning("Import: the file " + name + " was not taken as the save: " + error);
    ShowMessage(WithFile(importFailedFormat, "\"" + name + "\""));
}

void PauseMenu::Quit() {
    Resume();
    gameObject().world().RequestQuit();
}
