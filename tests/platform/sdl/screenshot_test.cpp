// The game rendered without a display (SDL's offscreen driver): pictures of the moments a player
// sees, each checked for what must be in it and kept in the build tree (tests/screenshots/).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "customers/CustomerController.h"
#include "input/FirstDayGuide.h"
#include "platform/Camera.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/WindowLoop.h"
#include "scenes/PlayScene.h"
#include "support/shots.h"
#include "ui/MenuManager.h"
#include "ui/SaveNotice.h"

using namespace platform;

namespace {

using testing_support::Picture;
using testing_support::ShotPath;

// Gives null both when no object has the name and when the object carries no Button, so a caller
// has to test the result before using it.
Button* FindButton(World& world, const std::string& name) {
    GameObject* go = world.FindObject(name);
    return go ? go->GetComponent<Button>() : nullptr;
}

// A fresh game in a temporary data folder, rendered offscreen at 540x960.
class ScreenshotTest : public testing_support::GameShots {
protected:
    ScreenshotTest() : GameShots(1) {}
};

}  // namespace

TEST_F(ScreenshotTest, MenuShowsThePlayButtonOverTheCounter) {
    // Set inside the inspector and expected after the run. Without it, a run that never reached
    // the checks below would pass with nothing looked at.
    bool checked = false;
    options_.frames = 60;
    options_.screenshotPath = ShotPath("menu.png");
    options_.inspect = [&](World& w, int frame, const std::vector<uint8_t>& rgba, int width, int height) {
        const Picture picture{rgba, width, height};
        // The loop may hand over earlier frames as well. The picture is judged on frame 60, the
        // last one asked for, once the menu has had time to build.
        if (frame != 60) return;
        Button* play = FindButton(w, "PlayButton");
        ASSERT_NE(play, nullptr);
        const Rect r = play->gameObject().GetComponent<RectTransform>()->screenRect();
        EXPECT_GT(picture.Variety(r), 3) << "the play button and its caption are drawn";
        for (SaveNotice* notice : w.FindObjectsOfType<SaveNotice>(true))
            EXPECT_FALSE(notice->box->activeSelf()) << "a first launch has nothing to tell";
        // Set last, and an ASSERT leaves just this lambda, so a missing Play button also fails the
        // final EXPECT_TRUE.
        checked = true;
    };
    ASSERT_EQ(sdl::RunWindowed(*world_, options_), 0);
    EXPECT_TRUE(checked);
}

TEST_F(ScreenshotTest, ARunThatEndsEarlyStillWritesTheLastFrameDrawn) {
    const std::string path = ShotPath("ended-early.png");
    // The build tree keeps pictures between runs. One left by an earlier run would satisfy the
    // exists check below even if this run wrote nothing.
    std::filesystem::remove(path);
    // A limit this run does not reach: beforeFrame returns false once the count is 45, so the
    // picture has to come from the early ending and not from the 600th frame.
    options_.frames = 600;
    options_.screenshotPath = path;
    options_.beforeFrame = [](World& w) { return w.frameCount() < 45; };  // as when the days asked for are over
    ASSERT_EQ(sdl::RunWindowed(*world_, options_), 0);
    ASSERT_TRUE(std::filesystem::exists(path));
    // A file that merely exists proves little; more than 1000 bytes rules out an empty one or a
    // bare header.
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

TEST_F(ScreenshotTest, PlayPressedThroughWindowEventsStartsTheDayAndAFirstCustomerWaits) {
    // The press goes through SDL's event queue like a real mouse click.
    options_.scriptThroughWindow = true;
    // An upper limit of 1200 frames. The run normally stops sooner, on the first beforeFrame after
    // the customer was pictured.
    options_.frames = 60 * 20;
    bool pressed = false;
    Ref<CustomerController> waiting;
    bool captured = false;
    options_.beforeFrame = [&](World& w) {
        if (w.frameCount() == 60 && !pressed) {
            Button* play = FindButton(w, "PlayButton");
            // Returning false ends the run at once. `pressed` is then still false, so the checks
            // after the run report the missing button.
            if (!play) return false;
            const Vector2 c = play->gameObject().GetComponent<RectTransform>()->screenRect().center();
            // Press and release are queued at the same point in the same frame, which makes one
            // click on the button's centre.
            w.input().QueueDown(c);
            w.input().QueueUp(c);
            pressed = true;
        }
        // Close the new-recipe pop-up the way a player does, with its button.
        if (auto* menu = w.FindObjectOfType<MenuManager>(); menu && menu->popUpIsOn && w.frameCount() % 20 == 0) {
            // Tried on every 20th frame while the pop-up is up, so a queued click has time to take
            // effect before another one follows.
            if (Button* close = FindButton(w, "CloseButton")) {
                const Vector2 c = close->gameObject().GetComponent<RectTransform>()->screenRect().center();
                w.input().QueueDown(c);
                w.input().QueueUp(c);
            }
        }
        // Runs each frame and does not clear `waiting`: if several customers wait, the last in the
        // list is kept, and one that has since changed state stays until another waits.
        for (auto* c : w.FindObjectsOfType<CustomerController>())
            if (c->currentState == CustomerState::WaitingForOrder) waiting = *c;
        return !captured;  // stop once the waiting customer was pictured
    };
    options_.captureWhen = [&](World&, int) -> std::string {
        // An empty path means no picture for this frame. Setting `captured` before handing out the
        // path makes sure it is handed out once.
        if (!waiting || captured) return "";
        captured = true;
        return ShotPath("first_customer.png");
    };
    bool bubbleSeen = false;
    options_.inspect = [&](World&, int, const std::vector<uint8_t>& rgba, int width, int height) {
        const Picture picture{rgba, width, height};
        // Waits for the capture, because `waiting` is not set before it, and stops looking once
        // the bubble was found.
        if (!captured || bubbleSeen) return;
        Camera* cam = Camera::main();
        const Vector3 bubble = cam->WorldToScreenPoint(waiting->iconeHolder->transform().position());
        // A 40x40 pixel square centred on the bubble's projected position: a bubble at (270, 600)
        // is looked for from 250 to 290 across and from 580 to 620 up.
        const Rect around{bubble.x - 20, bubble.y - 20, 40, 40};
        bubbleSeen = picture.Variety(around) > 2;
    };
    ASSERT_EQ(sdl::RunWindowed(*world_, options_), 0);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(world_->FindObjectOfType<GameManager>()->gameState, GameState::Started);
    ASSERT_TRUE(waiting) << "no customer came to its ordering spot";
    EXPECT_TRUE(bubbleSeen) << "the order bubble is drawn above the customer";
}

namespace {

// The menu of a game whose save files were damaged before it started.
class SaveNoticeShot : public ScreenshotTest {
protected:
    // Google Test calls SetUp before the test body, which would start the game too early. Each
    // test of this fixture therefore calls PrepareSaves first, and that runs the real SetUp.
    void SetUp() override {}  // the data folder is prepared before the game starts
    /// A returning player's saves, the files named in `damaged` overwritten (see PrepareSaves).
    void PrepareSaves(std::initializer_list<const char*> damaged) {
        // The files have to be in place before the base SetUp, since the game starts from what it
        // finds in the folder.
        testing_support::PrepareSaves(dir_.path(), damaged);
        ScreenshotTest::SetUp();
    }
    /// Renders the menu and checks that the notice shows `expected` (every part) in ink on its card,
    /// clear of the play button, and that the picture is kept as `shot`.
    void ExpectNoticeOnTheMenu(const std::string& shot, const std::vector<std::string>& expected) {
        bool checked = false;
        options_.frames = 60;
        options_.screenshotPath = ShotPath(shot);
        options_.inspect = [&](World& w, int frame, const std::vector<uint8_t>& rgba, int width, int height) {
            const Picture picture{rgba, width, height};
            if (frame != 60) return;
            checked = true;
            SaveNotice* notice = w.FindObjectOfType<SaveNotice>();
            ASSERT_NE(notice, nullptr);
            ASSERT_TRUE(notice->box && notice->box->activeInHierarchy()) << "the notice shows";
            // The lines are joined with single spaces so that a phrase wrapped on the card is
            // still found: "restored from the" and "backup" on two lines read as "restored from
            // the backup".
            std::string shown;
            for (const auto& line : notice->lines) {
                // An unused line has no ink and would fail the drawing check, so it is skipped; it
                // adds no stray space to `shown` either.
                if (line->text.empty()) continue;
                shown += (shown.empty() ? "" : " ") + line->text;
                const Rect r = line->rectTransform()->screenRect();
                EXPECT_GT(picture.InkShare(r), 0.03f) << "the line \"" << line->text << "\" is drawn";
                EXPECT_GE(r.x, 0);
                EXPECT_LE(r.x + r.width, width);
                EXPECT_GE(line->fontSize, 16) << "legible at 540x960";
            }
            for (const std::string& part : expected) EXPECT_NE(shown.find(part), std::string::npos) << shown;
            // The card around the text is light: the ink is the text's, not a dark box.
            const Rect box = notice->box->GetComponent<RectTransform>()->screenRect();
            EXPECT_LT(picture.InkShare(box), 0.3f);
            Button* play = FindButton(w, "PlayButton");
            ASSERT_NE(play, nullptr);
            const Rect p = play->gameObject().GetComponent<RectTransform>()->screenRect();
            // Compares heights alone, with y growing upwards. For a card from y 500 to 700, Play
            // has to start at 700 or higher, or end at 500 or lower.
            EXPECT_TRUE(p.y >= box.y + box.height || p.y + p.height <= box.y) << "the notice leaves Play uncovered";
        };
        ASSERT_EQ(sdl::RunWindowed(*world_, options_), 0);
        EXPECT_TRUE(checked);
    }
};

}  // namespace

TEST_F(SaveNoticeShot, TheMenuSaysTheProgressCameFromTheBackup) {
    // The main file is damaged and its backup left whole, so the progress can still be read.
    PrepareSaves({"loc_gd_v2.dat"});
    ExpectNoticeOnTheMenu("notice_restored_from_backup.png", {"restored from the backup"});
}

TEST_F(SaveNoticeShot, TheMenuSaysANewGameStartedAndNamesTheFilesKeptAside) {
    // With the backup damaged too there is nothing to restore. Each damaged file is expected in
    // the notice under its own name with ".bad-1" added.
    PrepareSaves({"loc_gd_v2.dat", "loc_gd_v2.dat.bak"});
    ExpectNoticeOnTheMenu("notice_new_game.png",
                          {"A new game was started", "loc_gd_v2.dat.bad-1", "loc_gd_v2.dat.bak.bad-1"});
}

TEST_F(ScreenshotTest, AFailedSaveIsToldOverThePlayScreen) {
    // No frame count is negative, so -1 keeps drawWhen false until the failed save sets the real
    // frame.
    int64_t shotFrame = -1;  // known once the day started and a save failed
    bool checked = false;
    options_.frames = 300;
    options_.screenshotPath = ShotPath("notice_save_failed.png");
    options_.drawWhen = [&](World& w, int) { return w.frameCount() == shotFrame; };
    options_.beforeFrame = [&](World& w) {
        MenuManager* menu = w.FindObjectOfType<MenuManager>();  // once the play scene is there
        if (menu && GameManager::instance()->gameState != GameState::Started) menu->PlayGame();
        // The state is read again after PlayGame, so the serve can follow in the same frame. The
        // test on `shotFrame` limits it to one serve.
        if (menu && shotFrame < 0 && GameManager::instance()->gameState == GameState::Started) {
            // A serve saves at once, here on a full disk.
            GameObject* holder = w.CreateObject("TestServingPoint");
            holder->transform().SetPosition({0, 1.0f, 0.7f});
            // Scoped to this block, around the one call that has to fail: the loop writes its
            // picture to disk later, and the limit must not reach that.
            testing_support::FileSizeLimit fullDisk(100);
            testing_support::LogCapture log;
            GameplayManager::instance()->CustomerServed(holder->transform(), 1.0f, 10);
            // Ten frames give the notice time to appear: a serve on frame 62 is pictured on frame
            // 72.
            shotFrame = w.frameCount() + 10;
        }
        return !checked;
    };
    options_.inspect = [&](World& w, int, const std::vector<uint8_t>& rgba, int width, int height) {
        const Picture picture{rgba, width, height};
        // The inspector checks the frame itself, since the loop may also hand over a frame that
        // drawWhen did not ask for.
        if (w.frameCount() != shotFrame) return;
        checked = true;
        // Checked first, to tell a save that did not fail from a notice that failed to show it.
        ASSERT_NE(DataManager::SaveFailureNotice(), "");
        // Taken from the play panel by name, so that a notice on another panel cannot pass in its
        // place.
        SaveNotice* notice = w.FindObject("GamePlayPanel")->GetComponent<SaveNotice>();
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(notice->box->activeInHierarchy()) << "the notice shows over the play screen";
        int drawn = 0;
        for (const auto& line : notice->lines) {
            if (line->text.empty()) continue;
            ++drawn;
            // The line spans the card; a short last line inks a small share of it.
            EXPECT_GT(picture.InkShare(line->rectTransform()->screenRect()), 0.01f)
                << "the line \"" << line->text << "\" is drawn";
            EXPECT_GE(line->fontSize, 16) << "legible at 540x960";
        }
        // The loop skips empty lines, so a card with no text at all would get through it; the
        // count catches that.
        EXPECT_GE(drawn, 3);
        const Rect box = notice->box->GetComponent<RectTransform>()->screenRect();
        EXPECT_LT(picture.InkShare(box), 0.3f) << "dark text on a light card";
    };
    ASSERT_EQ(sdl::RunWindowed(*world_, options_), 0);
    EXPECT_TRUE(checked);
}

TEST_F(SaveNoticeShot, TheMenuShowsWhereAReturningPlayerIsBeforePlay) {
    PrepareSaves({});  // day 2, level 3, 50 money
    bool checked = false;
    options_.frames = 60;
    options_.screenshotPath = ShotPath("menu_progress.png");
    options_.inspect = [&](World& w, int frame, const std::vector<uint8_t>& rgba, int width, int height) {
        const Picture picture{rgba, width, height};
        if (frame != 60) return;
        checked = true;
        MenuManager* menu = w.FindObjectOfType<MenuManager>();
        ASSERT_TRUE(menu && menu->progressText);
        EXPECT_EQ(menu->progressText->text, "Day: 2    Money: 50    Level: 3");
        const Rect line = menu->progressText->rectTransform()->screenRect();
        EXPECT_GT(picture.Variety(line), 3) << "the line is drawn";
        const Rect play = FindButton(w, "PlayButton")->gameObject().GetComponent<RectTransform>()->screenRect();
        // With y growing upwards, the line's lower edge has to be at or over Play's upper edge: a
        // button from y 300 to 400 needs the line at 400 or higher.
        EXPECT_GE(line.y, play.y + play.height) << "above Play, clear of it";
    };
    ASSERT_EQ(sdl::RunWindowed(*world_, options_), 0);
    EXPECT_TRUE(checked);
}

TEST_F(ScreenshotTest, ThePauseButtonOpensTheMenuAndTheFrozenGameIsDrawnOnlyWhenSomethingHappens) {
    options_.scriptThroughWindow = true;  // the taps reach the game as mouse events
    options_.frames = 240;
    options_.screenshotPath = ShotPath("pause_menu.png");
    // Returns false without queuing anything when the button is missing or inactive, so the caller
    // can tell a tap that was sent from one that had no target.
    auto tap = [](World& w, const char* name) {
        Button* button = FindButton(w, name);
        if (!button || !button->gameObject().activeInHierarchy()) return false;
        const Vector2 c = button->gameObject().GetComponent<RectTransform>()->screenRect().center();
        w.input().QueueDown(c);
        w.input().QueueUp(c);
        return true;
    };
    bool paused = false;
    options_.beforeFrame = [&](World& w) {
        if (w.frameCount() == 60) {
            EXPECT_TRUE(tap(w, "PlayButton"));
        }
        if (w.frameCount() == 120) paused = tap(w, "PauseButton");
        return true;
    };
    int frozenDraws = 0;
    bool checked = false;
    options_.inspect = [&](World& w, int frame, const std::vector<uint8_t>& rgba, int width, int height) {
        const Picture picture{rgba, width, height};
        // Pictures drawn while the game still runs are passed over, so `frozenDraws` counts the
        // paused ones alone.
        if (!w.frozen()) return;
        ++frozenDraws;
        if (frame != 240) return;
        checked = true;
        for (const char* name : {"ResumeButton", "GuideAgainButton", "StartOverButton", "QuitButton"}) {
            Button* b = FindButton(w, name);
            ASSERT_TRUE(b && b->gameObject().activeInHierarchy()) << name;
            EXPECT_GT(picture.Variety(b->gameObject().GetComponent<RectTransform>()->screenRect()), 3)
                << name << " is drawn with its caption";
        }
    };
    ASSERT_EQ(sdl::RunWindowed(*world_, options_), 0);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(world_->frozen());
    // The frame the menu opened in and the last frame asked for; nothing in between changed.
    EXPECT_LE(frozenDraws, 3);
}

TEST_F(ScreenshotTest, TheGuidesFirstStepShowsTheHandOnTheCupAndWhatToDo) {
    bool checked = false;
    options_.frames = 60 * 40;
    options_.screenshotPath = ShotPath("guide_first_step.png");
    // Null until the play scene is there and looked up again before each frame, so both callbacks
    // below test it before use.
    FirstDayGuide* guide = nullptr;
    options_.drawWhen = [&](World&, int) { return guide && guide->shown() == GuideStep::CupToHolder; };
    options_.beforeFrame = [&](World& w) {
        MenuManager* menu = w.FindObjectOfType<MenuManager>();
        if (!menu) return true;  // the start-up scene
        if (GameManager::instance()->gameState != GameState::Started) menu->PlayGame();
        if (menu->popUpIsOn) menu->DisableUnlockedRecipePopUp();  // the player reads it and closes it
        guide = w.FindObjectOfType<FirstDayGuide>();
        return !checked;
    };
    options_.inspect = [&](World&, int, const std::vector<uint8_t>& rgba, int width, int height) {
        const Picture picture{rgba, width, height};
        // Repeats drawWhen's condition, because a frame handed over for another reason may show a
        // different step or no guide.
        if (checked || !guide || guide->shown() != GuideStep::CupToHolder) return;
        checked = true;
        const Rect hand = guide->hand->handRectTr->screenRect();
        EXPECT_GT(picture.Variety(hand), 2) << "the hand is drawn";
        const Color centre = picture.At(hand.center());
        // The three channels run from 0 to 1, so white sums to 3. The bound is about 2.35, an
        // average of 200 out of 255 per channel.
        EXPECT_GT(centre.r + centre.g + centre.b, 3 * 200 / 255.f) << "a light fingertip over the counter";
        const Rect caption = guide->caption->rectTransform()->screenRect();
        EXPECT_GT(picture.Variety(caption), 2) << "the caption is drawn";
        EXPECT_GT(picture.Variety(guide->skipButton->GetComponent<RectTransform>()->screenRect()), 2);
    };
    ASSERT_EQ(sdl::RunWindowed(*world_, options_), 0);
    EXPECT_TRUE(checked) << "the guide showed the cup's gesture";
}
