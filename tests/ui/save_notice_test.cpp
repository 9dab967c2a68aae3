// The save notices of the authored play scene, with saves that really fail (a full disk): the play
// screen tells of a failed save while it lasts, clear of the top displays and the shelf, and the
// menu puts a failed save before what the load found.
#include <gtest/gtest.h>

#include <optional>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "scenes/PlayScene.h"
#include "support/support.h"
#include "ui/MenuManager.h"
#include "ui/SaveNotice.h"

namespace {

using platform::GameObject;
using platform::Rect;
using platform::World;

constexpr unsigned long kFullDisk = 100;  // bytes a file may grow to: a save is about 2 KB

class SaveNoticeTest : public testing::Test {
protected:
    void Start() {
        world.emplace(3, dir.path());
        RegisterGameScenes(*world, DefaultScenesDir());
        world->LoadScene(1);
        testing_support::StepFrames(*world, 3);
    }
    /// The notice on the panel named `panel`.
    SaveNotice* NoticeOn(const std::string& panel) {
        GameObject* go = world->FindObject(panel, true);
        return go ? go->GetComponent<SaveNotice>() : nullptr;
    }
    static std::string Shown(const SaveNotice& notice) {
        if (!notice.box->activeInHierarchy()) return "";
        std::string out;
        for (const auto& line : notice.lines)
            if (!line->text.empty()) out += (out.empty() ? "" : " ") + line->text;
        return out;
    }
    /// A notice broken onto lines reads as the whole notice (a long word may be cut between lines).
    static std::string WithoutSpaces(std::string text) {
        std::erase(text, ' ');
        return text;
    }
    Rect ScreenRectOf(const std::string& parent, const std::string& name) {
        platform::Transform* t = world->FindObject(parent, true)->transform().Find(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? t->gameObject().GetComponent<platform::RectTransform>()->screenRect() : Rect{};
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    void Serve() {
        GameObject* holder = world->CreateObject("TestServingPoint");
        holder->transform().SetPosition({0, 1.0f, 0.7f});
        GameplayManager::instance()->CustomerServed(holder->transform(), 1.0f, 10);  // saves at once
    }

    testing_support::TempDir dir;
    std::optional<World> world;
};

TEST_F(SaveNoticeTest, ThePlayScreenTellsOfAFailedSaveUntilASaveSucceeds) {
    Start();
    MenuManager::instance()->PlayGame();
    testing_support::StepFrames(*world, 2);
    ASSERT_EQ(GameManager::instance()->gameState, GameState::Started);
    SaveNotice* notice = NoticeOn("GamePlayPanel");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->box->activeSelf()) << "saving works: nothing to tell";

    {
        testing_support::FileSizeLimit fullDisk(kFullDisk);
        testing_support::LogCapture log;
        Serve();
    }
    ASSERT_NE(DataManager::SaveFailureNotice(), "");
    testing_support::StepFrames(*world, 1);
    const std::string shown = Shown(*notice);
    EXPECT_EQ(WithoutSpaces(shown), WithoutSpaces(DataManager::SaveFailureNotice()));
    EXPECT_NE(shown.find("loc_gd_v2.dat.tmp"), std::string::npos) << "the reason names the file: " << shown;
    EXPECT_NE(shown.find("The game goes on"), std::string::npos) << shown;

    // Legible, and clear of what the player watches and works with.
    for (const auto& line : notice->lines) EXPECT_GE(line->fontSize, 16) << line->text;
    const Rect box = notice->box->GetComponent<platform::RectTransform>()->screenRect();
    for (const char* widget : {"MoneyBar", "LevelSlider", "XpText", "DayText", "DayDial", "RecipeBookButton"})
        EXPECT_FALSE(Overlap(box, ScreenRectOf("GamePlayPanel", widget))) << widget;
    EXPECT_FALSE(Overlap(box, ScreenRectOf("ShelfCanvas", "ShelfBar"))) << "the shelf";
    EXPECT_FALSE(notice->box->GetComponent<platform::Image>()->raycastTarget) << "the counter still takes taps";

    Serve();
    testing_support::StepFrames(*world, 1);
    EXPECT_FALSE(notice->box->activeSelf()) << "the save succeeded again";
    EXPECT_TRUE(DataManager::SaveFailed());
}

TEST_F(SaveNoticeTest, TheMenuPutsAFailedSaveBeforeWhatTheLoadFound) {
    testing_support::PrepareSaves(dir.path(), {"loc_gd_v2.dat"});  // the backup is read
    Start();
    SaveNotice* notice = NoticeOn("MenuPanel");
    ASSERT_NE(notice, nullptr);
    const std::string restored = Shown(*notice);
    EXPECT_NE(restored.find("restored from the backup"), std::string::npos) << restored;

    {
        testing_support::FileSizeLimit fullDisk(kFullDisk);
        testing_support::LogCapture log;
        DataManager::instance()->Save();
    }
    testing_support::StepFrames(*world, 1);
    EXPECT_EQ(WithoutSpaces(Shown(*notice)), WithoutSpaces(DataManager::SaveFailureNotice()));
    EXPECT_NE(DataManager::SaveFailureNotice(), "");

    DataManager::instance()->Save();
    testing_support::StepFrames(*world, 1);
    EXPECT_EQ(Shown(*notice), restored) << "what the load found shows again";
}

}  // namespace
