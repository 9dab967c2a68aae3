// Reading the money side of the play scene.
#include "scenes/economy_section.h"

#include "core/TextResources.h"
#include "economy/MoneyBunchManager.h"
#include "economy/MoneyDeckLook.h"
#include "economy/MoneyManager.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace {

// Writes straight into the manager, with its present values as fallbacks. The suffixes and the
// culture are replaced only after they pass their checks, so a bad entry is reported and the
// earlier value stays.
void ReadMoney(const SceneNode& n, MoneyManager& money) {
    money.incomeMultiplier = n.Float("incomeMultiplier", money.incomeMultiplier, 0.1f, 2.0f);
    money.moneyMultiplierStep = n.Float("moneyMultiplierStep", money.moneyMultiplierStep, 0.0f, 10.0f);
    money.debugMode = n.Bool("debugMode", money.debugMode);
    if (n.Has("shortNotations")) {
        SceneNode list = n.List("shortNotations");
        // The place in the list is the power of 1000: entry 0 belongs to amounts below 1000 and
        // must be empty, entry 1 to thousands, entry 2 to millions. A list that is too short or
        // starts with a suffix is refused whole, because its entries would stand for the wrong
        // powers.
        std::vector<std::string> suffixes;
        for (size_t i = 0; i < list.size(); ++i) suffixes.push_back(list[i].AsString());
        if (suffixes.size() < 2 || !suffixes.front().empty())
            n.Report("shortNotations", "expected the suffixes of 1000^0 (\"\"), 1000^1 and on");
        else
            money.shortNotations = suffixes;
    }
    // Normally the player's locale decides; a scene may pin one culture (screenshots, tests).
    if (n.Has("culture")) {
        const std::string name = n.String("culture");
        if (const NumberCulture* culture = NumberCulture::Find(name))
            money.culture = *culture;
        else
            n.Report("culture", "expected a known number culture such as en-US, de-DE or fr-FR");
    }
}

// Returns the default look, changed by the keys that are given. Without a "deck" node the defaults
// come back as they are.
MoneyDeckLook ReadDeck(const SceneNode& n) {
    MoneyDeckLook look;
    if (!n.exists()) return look;
    look.size = n.Vec3("size", look.size);
    // One bad extent puts back all three defaults, not just the faulty one: a size of 1, 0, 1
    // loses both of its good values too. This keeps the proportions from being a mix of given and
    // default extents.
    if (look.size.x <= 0 || look.size.y <= 0 || look.size.z <= 0) {
        n.Report("size", "expected three positive extents");
        look.size = MoneyDeckLook{}.size;
    }
    look.color = n.Color("color", look.color);
    look.bandColor = n.Color("bandColor", look.bandColor);
    look.mass = n.Float("mass", look.mass, 0.001f, 100.0f);
    look.drag = n.Float("drag", look.drag, 0.0f, 1.0f);
    look.animationSpeed = n.Float("animationSpeed", look.animationSpeed, 0.01f, 1000.0f);
    look.rotationDir = n.Vec3("rotationDir", look.rotationDir);
    look.rotationSpeed = n.Float("rotationSpeed", look.rotationSpeed, -3600.0f, 3600.0f);
    look.targetScale = n.Vec3("targetScale", look.targetScale);
    return look;
}

}  // namespace

// Sets up the money manager, then the deck spawner, whose template is built from the deck look.
// That same template is also registered as "money deck", so it must be set on the spawner before
// the last call here.
void BuildEconomySection(SceneContext& ctx) {
    SceneNode section = ctx.Section("economy");
    platform::World& world = ctx.world();

    auto* money = world.CreateObject("MoneyManager")->AddComponent<MoneyManager>();
    ReadMoney(section["money"], *money);

    SceneNode decks = section["moneyDecks"];
    // The pool is made in the spawner's creation step: settings first, inside one build scope.
    world.BeginBuild();
    platform::GameObject* spawner = world.CreateObject("MoneyBunchManager");
    auto* bunch = spawner->AddComponent<MoneyBunchManager>();
    bunch->initialSpawnAmount = decks.Int("initialSpawnAmount", bunch->initialSpawnAmount, 0, 500);
    bunch->spawnRadius = decks.Float("spawnRadius", bunch->spawnRadius, 0.0f, 1.0f);
    bunch->spawnDelay = decks.Float("spawnDelay", bunch->spawnDelay, 0.0f, 1.0f);
    bunch->moneyDeckTemplate = MoneyDeckTemplate(ReadDeck(decks["deck"]));
    world.EndBuild();
    // A deck's tumble on the counter only shows (MoneyDeckController flies it by where it was put).
    world.system<platform::Physics>().SetCosmeticLayer(TextResources::LAYER_MONEY_DECK);
    ctx.AddTemplate("money deck", bunch->moneyDeckTemplate, decks);
}
