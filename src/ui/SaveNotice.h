// The player's notice about the save. While the latest save failed it says so (why, and that the
// game goes on); on the menu it otherwise tells what the last load found (the backup used, or a new
// game with the unreadable files kept aside). The box hides while there is nothing to say.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ui.h"

class DataManager;

class SaveNotice : public platform::Component {
public:
    platform::Ref<platform::GameObject> box;          // shown only while there is a notice
    std::vector<platform::Ref<platform::Text>> lines;  // one-line texts inside the box, top first
    bool tellsLoad = true;  // also what the last load found (the menu); the play screen's tells only of failed saves

    void Start() override;
    void OnEnable() override;
    void Update() override { Refresh(); }
    /// The notice as it stands now ("" for none).
    std::string Notice() const;
    std::string TypeName() const override { return "SaveNotice"; }

private:
    void Refresh();
    /// Breaks `text` onto the lines and centres the lines used in the box.
    void Show(const std::string& text);
    platform::Ref<DataManager> data_;
    std::string shown_;
    float preferredFontSize_ = 0;  // the lines' font size as built: the largest the notice uses
};
