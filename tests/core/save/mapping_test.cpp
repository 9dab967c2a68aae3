// The typed mapping on graphs that other writers (or damaged files) can produce.
#include <gtest/gtest.h>

#include "core/save/GameDataMapping.h"
#include "core/save/SaveCodec.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "support/save_samples.h"

using namespace nrbf;

namespace {

// The graph of a save, with helpers to change one class's members as another writer might.
struct EditableSave {
    // Built anew for each EditableSave, so a test that makes one per table row starts every row
    // from an undamaged mid-game save.
    Graph graph = save::ToGraph(save_samples::MidGame());

    // Follows rootId to the root record. The lookup throws if the id is absent, and std::get
    // throws if the object there is not a class.
    ClassObject& Root() { return std::get<ClassObject>(graph.objects.at(graph.rootId).body); }

    // The first object whose class has `member`.
    ClassObject& WithMember(const std::string& member) {
        // Several objects can have the same member, as all recipes do, and the first in the
        // container's order is returned. The row for isUnlocked counts on that being the list's
        // item 0, since its message names recipData[0].
        for (auto& [id, object] : graph.objects) {
            if (auto* c = std::get_if<ClassObject>(&object.body); c && c->Find(member)) return *c;
        }
        // Throwing makes a mistyped member name fail the test at once instead of leaving the save
        // unedited.
        throw std::logic_error("no class has " + member);
    }

    // Gives every object of `object`'s class a new, edited copy of the class.
    void Edit(ClassObject& object, const std::function<void(ClassInfo&, std::vector<Value>&)>& edit) {
        // Other objects may point at the same ClassInfo, so the change is made to a copy. Only
        // `object` is given that copy; the rest keep the old info, which still fits their own
        // values.
        auto info = std::make_shared<ClassInfo>(*object.info);
        // The callback gets the names and types through the info and the values beside it. The
        // three run in parallel by index, so adding or removing a member must be done in all of
        // them at the same place.
        edit(*info, object.values);
        object.info = info;
    }

    // Goes through real bytes rather than handing the graph to the mapping, so the writer, the
    // reader and the mapping all take part and an error can carry an offset into the file.
    nrbf::Result<save::DecodedSave> Decode() const {
        auto bytes = Write(graph);
        // An ASSERT macro cannot stand here, because it returns without a value and this method
        // returns a Result.
        EXPECT_TRUE(bytes.ok()) << bytes.error().ToString();
        return save::SaveCodec().Decode(bytes.value());
    }
};

// The index found among the names also serves for memberTypes and for the object's values.
size_t IndexOf(const ClassInfo& info, const std::string& member) {
    for (size_t i = 0; i < info.memberNames.size(); ++i) {
        if (info.memberNames[i] == member) return i;
    }
    throw std::logic_error("no member " + member);
}

// Each row swaps one member's value for one of another kind and expects a refusal whose message
// gives the full path to the member, the type wanted and the type found.
TEST(SaveMapping, AMemberOfTheWrongTypeIsRefusedByName) {
    struct Row {
        const char* member;
        Value value;
        const char* message;
    };
    const Row rows[] = {
        {"money", Value{int32_t{5}}, "GameData.money: expected a Single, found an Int32"},
        {"isUnlocked", Value{int32_t{1}}, "GameData.recipData[0].isUnlocked: expected a Boolean, found an Int32"},
        {"totalXP", Value{1.5f}, "GameData.gameplayManagerData.totalXP: expected an Int32, found a Single"},
        {"ingredientAmount", Value{Null{}}, "GameData.ingredientData[0].ingredientAmount: expected an Int32, found null"},
        {"customerManagerData", Value{true}, "GameData.customerManagerData: expected a record, found a Boolean"},
    };
    for (const Row& row : rows) {
        EditableSave save;
        ClassObject& c = save.WithMember(row.member);
        save.Edit(c, [&](ClassInfo& info, std::vector<Value>& values) {
            size_t i = IndexOf(info, row.member);
            values[i] = row.value;
            // The declared type must follow the new value, or the file would contradict itself
            // before the mapping saw it. For money, the value 5 is declared as Int32; the Null put
            // in ingredientAmount is no primitive, so that member is declared as Object.
            info.memberTypes[i] = IsPrimitive(row.value) ? TypeInfo::Of(PrimitiveTypeOf(row.value)) : TypeInfo::Of(BinaryType::Object);
        });
        auto decoded = save.Decode();
        ASSERT_FALSE(decoded.ok()) << row.member;
        // Only a part of the message is compared, so text around the path and types may change
        // freely.
        EXPECT_NE(decoded.error().message.find(row.message), std::string::npos) << decoded.error().message;
        EXPECT_GT(decoded.error().offset, 0u);
    }
}

TEST(SaveMapping, ExtraMembersAreIgnoredAndMissingOnesDefaultWithAWarning) {
    EditableSave save;
    save.Edit(save.Root(), [](ClassInfo& info, std::vector<Value>& values) {
        info.memberNames.push_back("seasonPass");  // a member of a later version of the game
        info.memberTypes.push_back(TypeInfo::Of(PrimitiveType::Int64));
        values.push_back(int64_t{99});
        // Looked up once, before the name is erased, because the same index then removes the type
        // and the value.
        size_t money = IndexOf(info, "money");
        info.memberNames.erase(info.memberNames.begin() + static_cast<long>(money));
        info.memberTypes.erase(info.memberTypes.begin() + static_cast<long>(money));
        values.erase(values.begin() + static_cast<long>(money));
    });
    ClassObject& gameplay = save.WithMember("currentLevel");
    save.Edit(gameplay, [](ClassInfo& info, std::vector<Value>& values) {
        size_t level = IndexOf(info, "currentLevel");
        info.memberNames.erase(info.memberNames.begin() + static_cast<long>(level));
        info.memberTypes.erase(info.memberTypes.begin() + static_cast<long>(level));
        values.erase(values.begin() + static_cast<long>(level));
    });
    auto decoded = save.Decode();
    ASSERT_TRUE(decoded.ok()) << decoded.error().ToString();
    GameData expected = save_samples::MidGame();
    expected.money = 0.0f;
    expected.gameplayManagerData->currentLevel = 1;  // the record's default, not 0
    EXPECT_TRUE(save_samples::SameBits(decoded->data, expected));
    // Exactly two warnings, one for each missing member: the additional seasonPass adds none. The
    // root's own member is reported before the nested record's.
    ASSERT_EQ(decoded->warnings.size(), 2u);
    EXPECT_NE(decoded->warnings[0].find("GameData.money is missing"), std::string::npos) << decoded->warnings[0];
    EXPECT_NE(decoded->warnings[1].find("GameData.gameplayManagerData.currentLevel is missing"), std::string::npos);
}

// An enum is normally a reference to a boxed object that holds its number in value__. Here that
// number is put straight into the ingredient, and the list must decode to the same ingredients.
TEST(SaveMapping, AnEnumMayComeAsABareInt32) {
    EditableSave save;
    // Editing inside the loop is sound because Edit replaces an object's info and values but
    // neither adds nor removes entries of graph.objects.
    for (auto& [id, object] : save.graph.objects) {
        auto* c = std::get_if<ClassObject>(&object.body);
        if (!c || !c->Find("ingredientType")) continue;
        const ClassObject& boxed = std::get<ClassObject>(save.graph.objects.at(std::get<ObjectRef>(*c->Find("ingredientType")).id).body);
        // Copied out as a plain number before the edit overwrites the reference that led to it.
        int32_t number = std::get<int32_t>(*boxed.Find("value__"));
        save.Edit(*c, [&](ClassInfo& info, std::vector<Value>& values) {
            values[IndexOf(info, "ingredientType")] = number;
            info.memberTypes[IndexOf(info, "ingredientType")] = TypeInfo::Of(PrimitiveType::Int32);
        });
    }
    auto decoded = save.Decode();
    ASSERT_TRUE(decoded.ok()) << decoded.error().ToString();
    EXPECT_EQ(decoded->data.ingredientData, save_samples::MidGame().ingredientData);
}

TEST(SaveMapping, FilesWithoutMemberTypesReadTheSame) {
    EditableSave save;
    for (auto& [id, object] : save.graph.objects) {
        if (auto* c = std::get_if<ClassObject>(&object.body)) {
            // Set on every class object in the graph, so lists and boxed enums lose their declared
            // types along with the records.
            save.Edit(*c, [](ClassInfo& info, std::vector<Value>&) { info.typed = false; });
        }
    }
    auto decoded = save.Decode();
    ASSERT_TRUE(decoded.ok()) << decoded.error().ToString();
    EXPECT_TRUE(save_samples::SameBits(decoded->data, save_samples::MidGame()));
}

// A list's array can hold anything a file says; only the first `_size` slots count.
TEST(SaveMapping, ListsAreCheckedAgainstTheirArrays) {
    struct Row {
        const char* name;
        std::function<void(EditableSave&, ArrayObject&, ClassObject& list)> edit;
        const char* message;  // nullptr: reads, with a warning
    };
    const Row rows[] = {
        {"count beyond the array", [](EditableSave& s, ArrayObject&, ClassObject& list) {
             // The sample holds 8 recipes in 8 slots, so 9 is the smallest count that runs past
             // the array.
             s.Edit(list, [](ClassInfo& info, std::vector<Value>& v) { v[IndexOf(info, "_size")] = int32_t{9}; });
         }, "GameData.recipData holds 9 items but its array has only 8 slots"},
        {"negative count", [](EditableSave& s, ArrayObject&, ClassObject& list) {
             s.Edit(list, [](ClassInfo& info, std::vector<Value>& v) { v[IndexOf(info, "_size")] = int32_t{-1}; });
         }, "GameData.recipData._size is negative"},
        {"an item that is the root (a cycle)", [](EditableSave& s, ArrayObject& a, ClassObject&) { a.items[2] = ObjectRef{s.graph.rootId}; },
         "GameData.recipData[2]: expected a RecipeData record, found class 'Brewline.Save.GameData'"},
        {"an item that is the list itself", [](EditableSave& s, ArrayObject& a, ClassObject&) {
             // Index 2 is recipData in the root's member order (money, moneyMultiplier,
             // recipData), so slot 0 now refers back to the list that owns the array.
             a.items[0] = std::get<ClassObject>(s.graph.objects.at(s.graph.rootId).body).values[2];
         }, "GameData.recipData[0]: expected a RecipeData record"},
        {"a null item", [](EditableSave&, ArrayObject& a, ClassObject&) { a.items[3] = Null{}; }, nullptr},
    };
    for (const Row& row : rows) {
        EditableSave save;
        ClassObject& root = save.Root();
        // Two references lead to the data: the root's recipData gives the list object, and that
        // list's _items gives its array. A row may change either one, or both.
        int32_t listId = std::get<ObjectRef>(*root.Find("recipData")).id;
        ClassObject& list = std::get<ClassObject>(save.graph.objects.at(listId).body);
        int32_t arrayId = std::get<ObjectRef>(*list.Find("_items")).id;
        row.edit(save, std::get<ArrayObject>(save.graph.objects.at(arrayId).body), list);
        auto decoded = save.Decode();
        if (row.message) {
            ASSERT_FALSE(decoded.ok()) << row.name;
            EXPECT_NE(decoded.error().message.find(row.message), std::string::npos) << row.name << ": " << decoded.error().message;
        } else {
            ASSERT_TRUE(decoded.ok()) << row.name << ": " << decoded.error().ToString();
            // Of 8 items the null one is dropped, leaving 7; the items after it move up by one.
            EXPECT_EQ(decoded->data.recipData->size(), 7u);
            ASSERT_EQ(decoded->warnings.size(), 1u);
            // The index is the slot in the file's array, not a position in the shortened result.
            EXPECT_EQ(decoded->warnings[0], "GameData.recipData[3] is null; skipped");
        }
    }
}

TEST(SaveMapping, TheGameAlwaysWritesZeroForItsUnusedMembers) {
    GameData data = save_samples::MidGame();  // as the game builds it: the three members untouched
    // Read with the generic reader, since the decoded GameData would not show which members the
    // file holds or in what order.
    auto graph = Read(save::SaveCodec().Encode(data));
    ASSERT_TRUE(graph.ok());
    const ClassObject& root = *graph->Root()->AsClass();
    EXPECT_EQ(std::get<float>(*root.Find("moneyMultiplier")), 0.0f);
    EXPECT_EQ(std::get<int32_t>(*root.Find("currentUpgradeSteps")), 0);
    EXPECT_EQ(std::get<float>(*root.Find("currentGameExperience")), 0.0f);
    // Compares the order as well as the names; the list test above relies on it when it takes the
    // root's value at index 2.
    EXPECT_EQ(root.info->memberNames,
              (std::vector<std::string>{"money", "moneyMultiplier", "recipData", "ingredientData", "customerManagerData",
                                        "gameplayManagerData", "currentUpgradeSteps", "currentGameExperience"}));
}

TEST(SaveMapping, ListCapacityGrowsLikeTheRuntimeList) {
    // Capacity is 0 for an empty list, starts at 4 and doubles until the count fits: 5 needs 8, 9
    // needs 16, and 1000 passes 512 to reach 1024.
    const std::pair<size_t, int32_t> rows[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {17, 32}, {1000, 1024}};
    for (auto [count, capacity] : rows) EXPECT_EQ(save::ListCapacity(count), capacity) << count;
}

}  // namespace
