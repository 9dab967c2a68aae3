// brewline in a browser page: the query string as the command line (bot, seed=N, days=N, fast,
// insets=T,R,B,L in CSS pixels, no-guide, mute, debug), the
// data folder in IndexedDB, the game on the page's animation frames, and for tests a small
// read-only window.brewlineState and, when a run with a bot or a number of days ends, its report
// (window.brewlineReport and <pre id="brewline-report">, the same JSON as --report) and the cues
// the game played (window.brewlineCues). Sound starts with the player's first tap, through OpenAL.
#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/PoolStats.h"
#include "app/RunReport.h"
#include "bot/RunInputs.h"
#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "cups/CupHolder.h"
#include "economy/MoneyBunchManager.h"
#include "economy/MoneyManager.h"
#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayManager.h"
#include "input/FirstDayGuide.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "platform/SoundBank.h"
#include "platform/openal/DeviceSuspend.h"
#include "platform/openal/OpenAlOutput.h"
#include "platform/FileTransfer.h"
#include "platform/web/WebFiles.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebStorage.h"
#include "ui/MenuManager.h"
#include "ui/PauseMenu.h"
#include "scenes/PlayScene.h"

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kScenesFolder = "/scenes";
constexpr const char* kFontFile = "/assets/DejaVuSans.ttf";

EM_JS(char*, brewline_query_string, (), {
    const text = window.location.search.substring(1);  // without its "?"
    return allocateUTF8(text);
});

EM_JS(void, brewline_console, (int level, const char* linePtr), {
    const line = UTF8ToString(linePtr);
    if (level === 2) console.error(line);
    else if (level === 1) console.warn(line);
    else console.log(line);
});

EM_JS(void, brewline_publish_state, (const char* jsonPtr), {
    window.brewlineState = Object.freeze(JSON.parse(UTF8ToString(jsonPtr)));
});

// Appends cues to window.brewlineCues, which only grows.
EM_JS(void, brewline_publish_cues, (const char* jsonPtr), {
    const cues = window.brewlineCues || (window.brewlineCues = []);
    for (const cue of JSON.parse(UTF8ToString(jsonPtr))) cues.push(Object.freeze(cue));
});

EM_JS(void, brewline_publish_report, (const char* jsonPtr), {
    const text = UTF8ToString(jsonPtr);
    window.brewlineReport = Object.freeze(JSON.parse(text));
    let pre = document.getElementById("brewline-report");
    if (!pre) {
        pre = document.createElement("pre");
        pre.id = "brewline-report";
        pre.hidden = true;
        document.body.appendChild(pre);
    }
    pre.textContent = text;
});

// The query string as command-line arguments: "bot&seed=3&days=1" -> --bot --seed 3 --days 1. Only
// the parameters that mean something on a page are taken; `fast` is the page's own.
struct Query {
    std::vector<std::string> args;
    bool fast = false;
};

Query ParseQuery(const std::string& query) {
    Query q;
    std::stringstream in(query);
    std::string part;
    while (std::getline(in, part, '&')) {
        if (part.empty()) continue;
        const auto eq = part.find('=');
        const std::string key = part.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : part.substr(eq + 1);
        if (key == "debug") {
            platform::Log::SetDebugEnabled(true);  // the game's debug lines on the console, for tests
        } else if (key == "bot" || key == "no-guide" || key == "mute") {
            q.args.push_back("--" + key);
        } else if (key == "fast") {
            q.fast = true;
        } else if (key == "seed" || key == "days" || key == "insets") {
            q.args.push_back("--" + key);
            q.args.push_back(value);
        }
        // Other parameters belong to the page (or to nobody) and are left alone.
    }
    return q;
}

// The point a widget or world position is shown at, in the page's CSS pixels from the top-left
// (what a test's touch events name).
nlohmann::json PagePoint(platform::World& world, platform::Vector2 screen) {
    const double ratio = platform::web::PixelRatio();
    const platform::Vector2 at = world.screen().ToWindow(screen);
    const double h = world.screen().windowHeight;
    return nlohmann::json::array({at.x / ratio, (h - 1 - at.y) / ratio});
}

nlohmann::json PageState(platform::World& world, int daysFinished) {
    nlohmann::json s;
    s["daysFinished"] = daysFinished;
    s["syncs"] = platform::web::KeptFolderSyncs();
    const GameManager* flow = world.FindObjectOfType<GameManager>();
    s["gameState"] = flow ? static_cast<int>(flow->gameState) : -1;
    s["finished"] = flow && flow->gameState == GameState::GameFinished;
    if (const GameplayManager* gameplay = world.FindObjectOfType<GameplayManager>()) {
        s["day"] = gameplay->currentDay;
        s["customersServed"] = gameplay->customersServed;
    }
    if (const MoneyManager* money = world.FindObjectOfType<MoneyManager>()) s["money"] = money->currentMoney;
    // Until the scene's save is read, the day and the money are the scene's defaults.
    if (const DataManager* data = DataManager::Existing()) s["saveLoaded"] = data->loaded;
    if (const MenuManager* menu = MenuManager::Existing()) s["popUp"] = menu->popUpIsOn;
    s["frozen"] = world.frozen();
    if (const PauseMenu* pause = world.FindObjectOfType<PauseMenu>()) {
        std::string message;
        for (const auto& line : pause->messageLines)
            if (line && !line->text.empty()) message += (message.empty() ? "" : " ") + line->text;
        s["pauseMessage"] = message;
    }
    s["audio"] = platform::Audio::instance().output().Describe();
    // The play area and its safe part, in CSS pixels: left, top, width, height.
    const platform::Screen& screen = world.screen();
    auto cssRect = [&](float x, float y, float w, float h) {
        const nlohmann::json a = PagePoint(world, platform::Vector2(x, y + h - 1));
        const double ratio = platform::web::PixelRatio();
        return nlohmann::json::array({a[0], a[1], w / ratio, h / ratio});
    };
    s["playArea"] = cssRect(0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height));
    s["safeArea"] = cssRect(screen.safeX, screen.safeY, screen.safeWidth, screen.safeHeight);
    nlohmann::json buttons = nlohmann::json::object();
    for (platform::Button* b : world.FindObjectsOfType<platform::Button>()) {
        if (!b->interactable || !b->isActiveAndEnabled()) continue;
        if (const platform::RectTransform* rt = b->gameObject().GetComponent<platform::RectTransform>())
            buttons[b->gameObject().name] = PagePoint(world, rt->screenRect().center());
    }
    s["buttons"] = buttons;
    const platform::Camera* camera = platform::Camera::main();
    auto shown = [&](const platform::Vector3& p) -> nlohmann::json {
        if (!camera) return nullptr;
        const platform::Vector3 at = camera->WorldToScreenPoint(p);
        if (at.z <= 0) return nullptr;
        return PagePoint(world, platform::Vector2(at.x, at.y));
    };
    const CupControllerManager* supply = CupControllerManager::Existing();
    const CupHolder* spawn = supply ? supply->spawnCupHolder.Get() : nullptr;
    auto kind = [spawn](const CupHolder* h) -> nlohmann::json {
        if (!h) return nullptr;
        if (h == spawn) return "spawn";
        switch (h->cupHolderType) {
        case CupHolderType::WorkingHolder: return "working";
        case CupHolderType::ServingHolder: return "serving";
        case CupHolderType::SavingHolder: return "saving";
        }
        return nullptr;
    };
    nlohmann::json holders = nlohmann::json::array();
    for (CupHolder* h : world.FindObjectsOfType<CupHolder>()) {
        nlohmann::json j;
        j["type"] = kind(h);
        j["at"] = shown(h->transform().position());
        j["cup"] = h->GetCupController() != nullptr;
        holders.push_back(j);
    }
    s["holders"] = holders;
    // A cup is pressed a little above its base, as a player aims at it.
    constexpr float kCupAimHeight = 0.2f;
    nlohmann::json cups = nlohmann::json::array();
    for (CupController* c : world.FindObjectsOfType<CupController>()) {
        nlohmann::json j;
        j["at"] = shown(c->transform().position() + platform::Vector3(0, kCupAimHeight, 0));
        j["holder"] = kind(c->currCupHolder.Get());
        cups.push_back(j);
    }
    s["cups"] = cups;
    return s;
}

// One game in the page, from the first frame to the end of the run.
struct WebGame {
    brewline::Options options;
    bool fast = false;
    bot::RunInputs inputs;
    std::unique_ptr<platform::World> world;
    brewline::RunStats stats;
    brewline::PoolStats pools;
    platform::Ref<GameManager> day;
    bool dayCounted = false;
    std::chrono::steady_clock::time_point started;
    size_t cuesPublished = 0;
    int framesDrawn = 0;
};
WebGame* game = nullptr;

// A day at its finished panel is saved at once, so that a reload finds it.
bool BeforeFrame(platform::World& w) {
    if (game->options.days && game->stats.daysFinished() >= *game->options.days) return false;
    game->inputs.BeforeFrame(w);
    return true;
}

void AfterFrame(platform::World& w) {
    game->inputs.AfterFrame(w);
    const int before = game->stats.daysFinished();
    game->stats.Observe(w);
    game->pools.Observe(w);
    if (game->stats.daysFinished() != before)
        if (DataManager* data = DataManager::Existing()) data->Save();
}

// The cues logged since the last call, to the page.
void PublishCues() {
    const auto& log = platform::Audio::instance().cueLog();
    if (log.size() == game->cuesPublished) return;
    nlohmann::json cues = nlohmann::json::array();
    for (size_t i = game->cuesPublished; i < log.size(); ++i)
        cues.push_back({{"time", log[i].time}, {"frame", log[i].frame}, {"cue", platform::CueName(log[i].cue)},
                        {"placed", log[i].placed}});
    game->cuesPublished = log.size();
    brewline_publish_cues(cues.dump().c_str());
}

void OnStop(platform::World& w) {
    if (MoneyBunchManager* decks = w.FindObjectOfType<MoneyBunchManager>()) decks->CreditPendingRewards();
    std::string error;
    if (!game->inputs.Finish(w, error)) platform::Log::Error(error);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - game->started).count();
    const std::string report = brewline::RunReport(game->stats, w, wall, game->inputs, game->pools).dump(2);
    if (DataManager* data = DataManager::Existing()) data->Save();
    brewline_publish_state(PageState(w, game->stats.daysFinished()).dump().c_str());
    PublishCues();
    brewline_publish_report(report.c_str());
}

void StartGame(bool kept, const std::string& problem) {
    if (!kept) platform::web::ShowPageNotice("Progress is not kept in this browser: " + problem + ".");
    std::string error;
    if (!game->inputs.Open({game->options.bot, "", "", game->options.seed, kScenesFolder, game->options.botMistakes},
                           error)) {
        platform::Log::Error("brewline: " + error);
        platform::web::ShowPageNotice(error);
        return;
    }
    game->world = std::make_unique<platform::World>(game->inputs.seed(), kDataFolder);
    platform::Audio::instance().SetMuted(game->options.mute);
    platform::Audio::instance().SetCueLogEnabled(true);
    FirstDayGuide::SetOffForThisRun(game->options.noGuide);
    platform::FileTransfer::Install(std::make_unique<platform::web::WebFiles>());
    RegisterGameScenes(*game->world, kScenesFolder);
    game->world->LoadScene(0);
    game->started = std::chrono::steady_clock::now();

    platform::web::PageOptions page;
    page.fontPath = kFontFile;
    page.fast = game->fast;
    page.insets = game->options.insets;
    page.beforeFrame = BeforeFrame;
    page.afterFrame = AfterFrame;
    page.afterDraw = [](platform::World& w) {
        brewline_publish_state(PageState(w, game->stats.daysFinished()).dump().c_str());
        PublishCues();
        // The sounds are made once the menu is on the screen, so that neither the first frame nor
        // the first tap waits for them.
        if (++game->framesDrawn == 2) platform::SoundBank::Get();
    };
    // Browsers start a page's sound only from the player's gesture: the device is opened inside the
    // handler of the first one. Without a device the game plays on silently.
    page.onFirstGesture = [] { platform::openal::PlayOnDevice(platform::Audio::instance()); };
    // A hidden page: the game's focus loss silences the mixer, and the browser's audio stops with it.
    page.onShown = [](bool shown) { platform::openal::SuspendCurrentDevice(!shown); };
    page.onStop = OnStop;
    if (!platform::web::StartPage(*game->world, std::move(page), error)) {
        platform::Log::Error("brewline: " + error);
        platform::web::ShowPageNotice("Brewline cannot start here: " + error +
                                      " (WebGL 2 may be turned off in this browser's settings).");
    }
}

}  // namespace

int main() {
    platform::Log::SetSink([](platform::LogLevel level, const std::string& line) {
        brewline_console(level == platform::LogLevel::Error ? 2 : level == platform::LogLevel::Warning ? 1 : 0,
                         line.c_str());
    });
    char* raw = brewline_query_string();
    const Query query = ParseQuery(raw);
    free(raw);
    brewline::ParseResult parsed = brewline::ParseOptions(query.args);
    if (!parsed.error.empty()) {
        platform::Log::Error("brewline: " + parsed.error);
        platform::web::ShowPageNotice("The page's address asks for something Brewline cannot do: " + parsed.error);
        return 0;
    }
    game = new WebGame;
    game->options = parsed.options;
    game->fast = query.fast;
    platform::web::MountKeptFolder(kDataFolder, StartGame);
    return 0;
}
