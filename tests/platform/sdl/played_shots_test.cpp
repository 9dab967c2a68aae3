// Pictures of a day that the built-in player plays, taken at the moments a reviewer wants to see:
// a cup mid-pour, the coffee machine brewing, money decks in flight and the finished panel. Frames
// are drawn only near those moments, so the day runs at game speed in between.
#include <gtest/gtest.h>

#include <filesystem>

#include "bot/Bot.h"
#include "flow/GameManager.h"
#include "cups/CupBin.h"
#include "cups/CupController.h"
#include "cups/CupHolder.h"
#include "economy/MoneyDeckController.h"
#include "machines/CoffeeMachine.h"
#include "platform/Camera.h"
#include "platform/Render.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/sdl/WindowLoop.h"
#include "scenes/PlayScene.h"
#include "support/shots.h"
#include "ui/FloatingNotes.h"
#include "ui/MenuManager.h"

using namespace platform;

namespace {

using testing_support::Picture;
using testing_support::CupPouredOnAWorkingHolder;
using testing_support::ShotPath;

// Projects through the main camera and drops the depth, so a point behind the camera is not told
// apart from one in front. Callers use it for things they expect in view.
Vector2 ToScreen(const Vector3& world) {
    const Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// A day of the shipped game with the built-in player, rendered offscreen at 540x960.
class PlayedDay : public testing_support::GameShots {
protected:
    // The bot is built on `*world_`, so the base set-up has to run first.
    void SetUp() override {
        GameShots::SetUp();
        bot_ = std::make_unique<bot::Bot>(*world_, 3);
        // 14400 frames, which at 60 a second is 240 seconds, double the length of a day. This
        // bounds the run when a moment never comes.
        options_.frames = 60 * 240;  // a day takes about two minutes of game time
    }
    /// Plays, drawing the frames on which `moment` holds and handing each to `check`, until `check`
    /// says it has seen enough (true); the last frame checked is kept as `shot`.
    bool PlayUntil(const std::string& shot, std::function<bool(World&)> moment,
                   std::function<bool(World&, const Picture&)> check) {
        // The three callbacks below share these two flags by reference. The callbacks stay in
        // `options_` after this method returns, while the flags do not, so they are good for this
        // one run and each call sets them anew.
        bool done = false, now = false;
        // The player acts before each frame. The result turns false once `check` has answered
        // true, which ends the run early.
        options_.beforeFrame = [&](World&) {
            bot_->Tick();
            return !done;
        };
        // An assignment, not a comparison: the answer is kept in `now` so that `inspect` can tell
        // a wanted frame from another. `moment` is asked only here, which matters because some
        // tests change their own state in it.
        options_.drawWhen = [&](World& w, int) { return now = moment(w); };
        options_.inspect = [&](World& w, int, const std::vector<uint8_t>& rgba, int width, int height) {
            if (done || !now) return;
            done = check(w, Picture{rgba, width, height});
            // Written only for the frame that satisfied `check`, so a moment that never comes
            // leaves no new picture.
            if (done) sdl::WritePng(ShotPath(shot), rgba, width, height);
        };
        EXPECT_EQ(sdl::RunWindowed(*world_, options_), 0);
        return done;
    }
    // Read through the fixture on each tick, so a test may put another bot here before it calls
    // `PlayUntil`.
    std::unique_ptr<bot::Bot> bot_;
};

}  // namespace

// Compares two pictures of the same cup: one taken when it is first seen on the holder and one
// after the liquid has grown. `moment` picks the cup and both frames; `check` tells the two apart
// by whether `before` is filled yet.
TEST_F(PlayedDay, ACupMidPourShowsItsLiquid) {
    Ref<CupController> pouring;
    double since = 0;
    // Colour channels are not negative, so -1 marks that no comparison picture has been taken.
    Vector3 before(-1);
    // A 24 by 24 pixel square around a point 0.12 above the cup's origin. It is worked out afresh
    // on each call, so it follows the cup if the cup or the camera has moved between the pictures.
    auto region = [&] {
        const Vector2 c = ToScreen(pouring->transform().position() + Vector3(0, 0.12f, 0));
        return Rect{c.x - 12, c.y - 12, 24, 24};
    };
    const bool seen = PlayUntil(
        "cup_mid_pour.png",
        [&](World& w) {
            // Once a cup is chosen this search is skipped, so a second cup on another holder
            // cannot replace it halfway through the comparison.
            if (!pouring)
                if (CupController* c = CupPouredOnAWorkingHolder(w)) {
                    pouring = *c;
                    since = w.time();
                    return true;  // the empty cup, drawn once to compare with
                }
            return pouring && pouring->isBeingFilled && w.time() - since > 1.2;  // the first layer has grown
        },
        [&](World&, const Picture& f) {
            // The first picture only supplies the starting colour. Returning false keeps the day
            // running towards the second.
            if (before.x < 0) {
                const Color mean = f.Mean(region());
                before = Vector3(mean.r, mean.g, mean.b);
                return false;
            }
            CupController& cup = *pouring;
            Color liquid{0, 0, 0, 1};
            // With several layers the last one in the returned order gives the colour.
            for (auto* layer : cup.gameObject().GetComponentsInChildren<SkinnedMeshRenderer>())
                liquid = layer->material().color();
            const Color mean = f.Mean(region());
            const Vector3 after(mean.r, mean.g, mean.b);
            // Seen through the cup's glass, the cup's pixels move towards the liquid's colour.
            const Vector3 towards = Vector3(liquid.r, liquid.g, liquid.b) - before;
            const Vector3 moved = after - before;
            // Measures how far the colour moved along the line to the liquid's colour. From (0.5,
            // 0.5, 0.5) with a liquid of (0.9, 0.5, 0.5) the direction is (1, 0, 0), so an after
            // of (0.6, 0.5, 0.5) scores 0.1 and passes. A change sideways scores 0 and one away
            // from the liquid scores below 0.
            EXPECT_GT(glm::dot(moved, glm::normalize(towards)), 0.04f)
                << "the liquid's colour shows at the cup's screen point";
            return true;
        });
    EXPECT_TRUE(seen) << "the player never poured a liquid on a working holder";
}

TEST_F(PlayedDay, MoneyDecksFlyAfterAServeAndTheMoneyTextIsDrawn) {
    const bool seen = PlayUntil(
        "money_decks.png",
        [&](World& w) {
            for (auto* d : w.FindObjectsOfType<MoneyDeckController>())
                if (d->IsCarryingMoney()) return true;
            return false;
        },
        [&](World& w, const Picture& f) {
            MenuManager* menu = w.FindObjectOfType<MenuManager>();
            EXPECT_NE(menu, nullptr);
            // EXPECT_NE records a failure but carries on, so this return keeps the null menu from
            // being used. True ends the run, as waiting longer would not help.
            if (!menu) return true;
            const Rect text = menu->moneyText->rectTransform()->screenRect();
            EXPECT_GT(f.Variety(text), 2) << "the money text region is not empty";
            int decks = 0;
            for (auto* d : w.FindObjectsOfType<MoneyDeckController>()) decks += d->IsCarryingMoney() ? 1 : 0;
            EXPECT_GT(decks, 0);
            return true;
        });
    EXPECT_TRUE(seen) << "no money deck flew";
}

TEST_F(PlayedDay, TheDayEndsOnTheFinishedPanel) {
    const bool seen = PlayUntil(
        "finished_panel.png",
        [&](World& w) {
            auto* g = w.FindObjectOfType<GameManager>();
            // The button is asked for as well as the state, because `check` measures the button's
            // rectangle.
            return g && g->gameState == GameState::GameFinished && w.FindObject("NextButton");
        },
        [&](World& w, const Picture& f) {
            GameObject* next = w.FindObject("NextButton");
            EXPECT_NE(next, nullptr);
            if (!next) return true;
            EXPECT_GT(f.Variety(next->GetComponent<RectTransform>()->screenRect()), 3) << "the Next button is drawn";
            return true;
        });
    EXPECT_TRUE(seen) << "the day did not finish";
}

TEST_F(PlayedDay, TheCoffeeMachineBrewsInItsView) {
    const bool seen = PlayUntil(
        "coffee_machine_brewing.png",
        [&](World& w) {
            auto* m = w.FindObjectOfType<CoffeeMachine>();
            return m && (m->isBrewing || m->isMakingCoffee);
        },
        [&](World& w, const Picture& f) {
            auto* m = w.FindObjectOfType<CoffeeMachine>();
            const Vector2 at = ToScreen(m->transform().position() + Vector3(0, 0.4f, 0));
            // The square is centred on the point: for (270, 480) it starts at (230, 440).
            EXPECT_GT(f.Variety(Rect{at.x - 40, at.y - 40, 80, 80}), 3) << "the machine is drawn where it stands";
            return true;
        });
    EXPECT_TRUE(seen) << "the player never brewed";
}

namespace {
/// The screen rectangle a note of `text` takes, about: its width from its length.
Rect NoteRect(const FloatingNotes::Note& note, const std::string& text) {
    // Allows 9 pixels a character: "binned" gives a width of 54, so a note centred at (100, 200)
    // has its corner at (73, 186) and a height of 28.
    const Vector2 c = ToScreen(note.obj->transform().position());
    const float w = 9.f * static_cast<float>(text.size());
    return Rect{c.x - w * 0.5f, c.y - 14, w, 28};
}
}  // namespace

TEST_F(PlayedDay, AServeLineShowsOverTheServedCustomer) {
    // Set by `moment` and read by `check`, so both look at the same note.
    std::string line;
    const bool seen = PlayUntil(
        "serve_line.png",
        [&](World& w) {
            const FloatingNotes* notes = w.FindObjectOfType<FloatingNotes>();
            if (!notes) return false;
            // A '+' in the text marks a payment, and the age limit passes over a note that has
            // only just appeared.
            for (const std::string& t : notes->Showing())
                if (const FloatingNotes::Note* n = notes->Find(t); n && n->age > 0.3f && t.find('+') != std::string::npos) {
                    line = t;
                    return true;
                }
            return false;
        },
        [&](World& w, const Picture& f) {
            const FloatingNotes::Note* note = w.FindObjectOfType<FloatingNotes>()->Find(line);
            EXPECT_NE(note, nullptr);
            if (!note) return true;
            EXPECT_GT(f.Variety(NoteRect(*note, line)), 3) << "\"" << line << "\" is drawn where it stands";
            return true;
        });
    EXPECT_TRUE(seen) << "no serve was paid";
}

TEST_F(PlayedDay, APressOnAPouringCupSaysStillPouring) {
    bool pressed = false;
    const bool seen = PlayUntil(
        "refusal_still_pouring.png",
        [&](World& w) {
            const FloatingNotes* notes = w.FindObjectOfType<FloatingNotes>();
            // Has to come before the `pressed` test, which would otherwise answer false for the
            // rest of the day and hide the note the press brought up.
            if (notes && notes->Find("still pouring")) return notes->Find("still pouring")->age > 0.2f;
            if (pressed) return false;
            // The reviewer's own finger: a press on the first cup seen pouring on a working holder.
            if (CupController* c = CupPouredOnAWorkingHolder(w)) {
                // Queued input brings up its note on a later frame, so this one still answers
                // false. `pressed` limits the test to one press.
                w.input().QueueDown(ToScreen(c->transform().position() + Vector3(0, 0.2f, 0)));
                pressed = true;
            }
            return false;
        },
        [&](World& w, const Picture& f) {
            const FloatingNotes::Note* note = w.FindObjectOfType<FloatingNotes>()->Find("still pouring");
            EXPECT_NE(note, nullptr);
            if (!note) return true;
            EXPECT_GT(f.Variety(NoteRect(*note, "still pouring")), 3) << "the refusal is drawn above the cup";
            return true;
        });
    EXPECT_TRUE(seen) << "no pouring cup was pressed";
}

TEST_F(PlayedDay, ACupThrownInTheBinPuffs) {
    bot_ = std::make_unique<bot::Bot>(*world_, 3, 1.0f);  // every order gets a mistake
    const bool seen = PlayUntil(
        "bin_in_use.png",
        [&](World& w) {
            const CupBin* bin = w.FindObjectOfType<CupBin>();
            // The count stays above zero after the first cup, so live particles are needed too for
            // the puff to be in the picture.
            return bin && bin->binnedCups > 0 && bin->puff && !bin->puff->particles().empty();
        },
        [&](World& w, const Picture& f) {
            const CupBin* bin = w.FindObjectOfType<CupBin>();
            const Vector2 at = ToScreen(bin->transform().position() + Vector3(0, 0.3f, 0));
            EXPECT_GT(f.Variety(Rect{at.x - 30, at.y - 30, 60, 60}), 3) << "the bin and its puff are drawn";
            const FloatingNotes::Note* note = w.FindObjectOfType<FloatingNotes>()->Find("binned");
            EXPECT_NE(note, nullptr) << "the bin says what it did";
            // A missing note fails the test but skips only its own pixel check.
            if (note) {
                EXPECT_GT(f.Variety(NoteRect(*note, "binned")), 3);
            }
            return true;
        });
    EXPECT_TRUE(seen) << "the player never threw a cup away";
}
