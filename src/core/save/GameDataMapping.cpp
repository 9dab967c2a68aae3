// GameData to and from the generic object graph of a save file.
#include "core/save/GameDataMapping.h"

#include <charconv>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

namespace save {

using nrbf::ClassInfo;
using nrbf::ClassObject;
using nrbf::Graph;
using nrbf::Null;
using nrbf::Object;
using nrbf::ObjectRef;
using nrbf::PrimitiveType;
using nrbf::TypeInfo;
using nrbf::Value;

// Converts the game's save data to a graph of numbered objects and back. Writing goes from ToGraph
// through SaveClasses, which describes each record's members, to GraphBuilder, which stores the
// records and links them by id. Reading goes through GraphReader, which looks members up by name,
// keeps defaults for missing ones with a warning, and stops at the first value of the wrong kind.
// SaveMemberTypes supplies member types when only their names are known. A list that is not set
// stays distinct from an empty one in both directions.
std::int32_t ListCapacity(std::size_t count) {
    if (count == 0) return 0;
    // Starts at four slots and doubles until the items fit: 1 to 4 items give 4, 5 give 8 and 9
    // give 16.
    std::size_t capacity = 4;
    while (capacity < count) capacity *= 2;
    return static_cast<std::int32_t>(capacity);
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// Builds one class description whose name and type lists run in parallel: entry i of both
// describes member i. It is shared and const, so all records of a class can point at the same
// description.
std::shared_ptr<const ClassInfo> MakeClass(std::string name, std::string library,
                                           std::vector<std::pair<std::string, TypeInfo>> members) {
    auto info = std::make_shared<ClassInfo>();
    info->name = std::move(name);
    info->library = std::move(library);
    for (auto& [member, type] : members) {
        info->memberNames.push_back(member);
        info->memberTypes.push_back(std::move(type));
    }
    return info;
}

}  // namespace

// The member order given here is a contract with GraphBuilder, which supplies values by position
// only. Adding or moving a member means changing the matching value list there too, or values land
// under the wrong names.
SaveClasses::SaveClasses(const SaveNames& names) {
    // Captures names by reference, which holds because the lambda is used only inside this
    // constructor.
    auto classType = [&](std::string_view shortName) { return TypeInfo::Class(names.TypeName(shortName), names.library); };
    const TypeInfo int32 = TypeInfo::Of(PrimitiveType::Int32);
    const TypeInfo boolean = TypeInfo::Of(PrimitiveType::Boolean);
    const TypeInfo single = TypeInfo::Of(PrimitiveType::Single);
    gameData = MakeClass(names.TypeName("GameData"), names.library,
                         {{"money", single},
                          {"moneyMultiplier", single},
                          {"recipData", TypeInfo::SystemClass(names.ListName("RecipeData"))},
                          {"ingredientData", TypeInfo::SystemClass(names.ListName("IngredientData"))},
                          {"customerManagerData", classType("CustomerManagerData")},
                          {"gameplayManagerData", classType("GameplayManagerData")},
                          {"currentUpgradeSteps", int32},
                          {"currentGameExperience", single}});
    recipe = MakeClass(names.TypeName("RecipeData"), names.library,
                       {{"recipeID", int32}, {"isUnlocked", boolean}, {"ReciepTutorialFinished", boolean}});
    // The type member is declared as a class, not as an Int32, which is why the builder stores it
    // as a separate record and refers to it.
    ingredient = MakeClass(names.TypeName("IngredientData"), names.library,
                           {{"ingredientType", classType("IngredientType")}, {"ingredientAmount", int32}});
    ingredientType = MakeClass(names.TypeName("IngredientType"), names.library, {{"value__", int32}});
    customers = MakeClass(names.TypeName("CustomerManagerData"), names.library,
                          {{"routeOneUnlockedData", boolean}, {"routeTwoUnlockedData", boolean}});
    gameplay = MakeClass(names.TypeName("GameplayManagerData"), names.library,
                         {{"currentDay", int32}, {"currentLevel", int32}, {"totalXP", int32}});
    // Lists live in the core library: no library of their own; their arrays are in ours.
    recipeList = MakeClass(names.ListName("RecipeData"), "",
                           {{"_items", TypeInfo::Class(names.TypeName("RecipeData") + "[]", names.library)},
                            {"_size", int32},
                            {"_version", int32}});
    ingredientList = MakeClass(names.ListName("IngredientData"), "",
                               {{"_items", TypeInfo::Class(names.TypeName("IngredientData") + "[]", names.library)},
                                {"_size", int32},
                                {"_version", int32}});
    // Element types for the backing arrays; they name the single record, while the `_items`
    // members above name the array type with its "[]" suffix.
    recipeElement = classType("RecipeData");
    ingredientElement = classType("IngredientData");
}

namespace {

// Builds one graph, handing out ids from 1 upwards. Children are stored before the record that
// refers to them, so a parent can be given finished references. Build moves the graph out, so a
// builder serves for one call.
class GraphBuilder {
public:
    // Keeps a reference, so the class descriptions must outlive the builder; the graph itself
    // shares ownership of the descriptions it uses.
    explicit GraphBuilder(const SaveClasses& classes) : classes_(classes) {}

    Graph Build(const GameData& data) {
        // The root takes id 1 before anything else is numbered, though its body is stored last,
        // once the references to its children exist.
        graph_.rootId = NewId();
        // Stays Null when the list is not set; a set but empty list still gets a list record and a
        // zero-slot array, so the two cases can be told apart on reading.
        Value recipes = Null{};
        if (data.recipData) {
            recipes = List(classes_.recipeList, classes_.recipeElement, *data.recipData, [this](const RecipeData& r) {
                return Add(classes_.recipe, {r.recipeID, r.isUnlocked, r.ReciepTutorialFinished});
            });
        }
        Value ingredients = Null{};
        if (data.ingredientData) {
            ingredients = List(classes_.ingredientList, classes_.ingredientElement, *data.ingredientData, [this](const IngredientData& i) {
                // The enum value is boxed: a value-type record holding the number.
                Value type = Add(classes_.ingredientType, {static_cast<std::int32_t>(i.ingredientType)}, true);
                return Add(classes_.ingredient, {type, i.ingredientAmount});
            });
        }
        Value customers = Null{};
        if (const auto& c = data.customerManagerData) customers = Add(classes_.customers, {c->routeOneUnlockedData, c->routeTwoUnlockedData});
        Value gameplay = Null{};
        if (const auto& g = data.gameplayManagerData) gameplay = Add(classes_.gameplay, {g->currentDay, g->currentLevel, g->totalXP});
        ClassObject body;
        body.info = classes_.gameData;
        // Same order as the gameData members in SaveClasses; the four middle values are references
        // or Null.
        body.values = {data.money,   data.moneyMultiplier, recipes, ingredients, customers, gameplay,
                       data.currentUpgradeSteps, data.currentGameExperience};
        graph_.objects[graph_.rootId].body = std::move(body);
        // The explicit move is needed because graph_ is a member, and returning it plainly would
        // copy the whole graph.
        return std::move(graph_);
    }

private:
    const SaveClasses& classes_;
    Graph graph_;
    std::int32_t nextId_ = 1;

    std::int32_t NewId() { return nextId_++; }

    // Stores a record and returns a reference to it. The values must follow the member order of
    // info, and nothing here checks their number or types.
    Value Add(const std::shared_ptr<const ClassInfo>& info, std::vector<Value> values, bool valueType = false) {
        std::int32_t id = NewId();
        ClassObject body;
        body.info = info;
        body.values = std::move(values);
        body.valueType = valueType;
        // Each id is used right after it is drawn, so every new key is larger than those before it
        // and the end is the right hint. The offset is 0 because a built object has no position in
        // a file.
        graph_.objects.emplace_hint(graph_.objects.end(), id, Object{std::move(body), 0});
        return ObjectRef{id};
    }

    // A generic list as the core library lays it out: the backing array (capacity long, the
    // slots past the count null), the count, and the change counter (one change per addition).
    template <class T, class MakeItem>
    Value List(const std::shared_ptr<const ClassInfo>& list, const TypeInfo& element, const std::vector<T>& items, MakeItem makeItem) {
        nrbf::ArrayObject array;
        array.record = nrbf::ArrayRecord::Binary;
        array.element = element;
        array.items.reserve(static_cast<std::size_t>(ListCapacity(items.size())));
        // Each call stores the item's own record first, so items get lower ids than their array,
        // and the array a lower id than its list. With a root and two recipes: root 1, recipes 2
        // and 3, array 4, list 5.
        for (const T& item : items) array.items.push_back(makeItem(item));
        // Fills the spare slots: five items make an array of eight whose last three entries are
        // Null.
        array.items.resize(static_cast<std::size_t>(ListCapacity(items.size())), Null{});
        std::int32_t arrayId = NewId();
        graph_.objects.emplace_hint(graph_.objects.end(), arrayId, Object{std::move(array), 0});
        auto count = static_cast<std::int32_t>(items.size());
        // The count is passed twice, once as `_size` and once as `_version`.
        return Add(list, {ObjectRef{arrayId}, count, count});
    }
};

}  // namespace

Graph ToGraph(const GameData& data, const SaveClasses& classes) { return GraphBuilder(classes).Build(data); }

// The temporary SaveClasses lives until the return expression is finished, which covers the whole
// build. For repeated saves the other overload avoids rebuilding the descriptions.
Graph ToGraph(const GameData& data, const SaveNames& names) { return ToGraph(data, SaveClasses(names)); }

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// Renders a default value for the missing-member warnings.
template <class T>
std::string Text(T value) {
    // Tested first because std::to_string would print a bool as 1 or 0.
    if constexpr (std::is_same_v<T, bool>) return value ? "true" : "false";
    else if constexpr (std::is_same_v<T, float>) {
        char buf[32];
        // to_chars writes no terminating zero, so the string is built from the buffer's start and
        // the returned end pointer. It gives the shortest text that reads back as the same float.
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
    } else return std::to_string(value);
}

// Meant for bool, Int32 and float members; whatever is not one of the first two is reported as
// Single.
template <class T>
constexpr PrimitiveType PrimitiveOf() {
    if constexpr (std::is_same_v<T, bool>) return PrimitiveType::Boolean;
    else if constexpr (std::is_same_v<T, std::int32_t>) return PrimitiveType::Int32;
    else return PrimitiveType::Single;
}

// Walks the graph from the root and fills a MappedGameData. The helpers share one convention: true
// means carry on, possibly with a default and a warning, and false means that Fail has recorded an
// error. The warnings are moved out at the end, so a reader serves for one Read.
class GraphReader {
public:
    explicit GraphReader(const Graph& graph) : graph_(graph) {}

    nrbf::Result<MappedGameData> Read() {
        const Object* root = graph_.Root();
        // An absent root has no position of its own, so the error then carries offset 0.
        if (!root || !root->AsClass()) return nrbf::Error{"the root object is not a GameData record", root ? root->offset : 0};
        const ClassObject& c = *root->AsClass();
        MappedGameData out;
        GameData& d = out.data;
        const std::string path = "GameData";
        // The chain stops at the first step that returns false. Dereferencing error_ afterwards
        // relies on each of those steps having gone through Fail; a new helper that returns false
        // without it would break this.
        if (!Expect(c, *root, path, "GameData", {"money", "moneyMultiplier", "recipData", "ingredientData", "customerManagerData",
                                      "gameplayManagerData", "currentUpgradeSteps", "currentGameExperience"}) ||
            !Primitive(c, *root, path, "money", d.money) || !Primitive(c, *root, path, "moneyMultiplier", d.moneyMultiplier) ||
            !List(c, *root, path, "recipData", d.recipData, &GraphReader::Recipe) ||
            !List(c, *root, path, "ingredientData", d.ingredientData, &GraphReader::Ingredient) ||
            !Record(c, *root, path, "customerManagerData", d.customerManagerData, &GraphReader::Customers) ||
            !Record(c, *root, path, "gameplayManagerData", d.gameplayManagerData, &GraphReader::Gameplay) ||
            !Primitive(c, *root, path, "currentUpgradeSteps", d.currentUpgradeSteps) ||
            !Primitive(c, *root, path, "currentGameExperience", d.currentGameExperience))
            return *error_;
        out.warnings = std::move(warnings_);
        return out;
    }

private:
    const Graph& graph_;
    std::optional<nrbf::Error> error_;
    std::vector<std::string> warnings_;

    bool Fail(const Object& where, const std::string& message) {
        // Keeps the first error. The false result lets callers write `return Fail(...)`.
        if (!error_) error_ = nrbf::Error{message, where.offset};
        return false;
    }

    // A record must hold at least one of its members; otherwise it is some other object.
    bool Expect(const ClassObject& c, const Object& where, const std::string& path, const char* record,
                std::initializer_list<const char*> members) {
        for (const char* m : members) {
            // One hit is enough: a recipe record with just recipeID passes, and its two flags then
            // keep their defaults with a warning each.
            if (c.Find(m)) return true;
        }
        return Fail(where, path + ": expected a " + record + " record, found class '" + c.info->name +
                               "' with none of its members");
    }

    // Looks a member up and warns when it is absent. The fallback is only text for the warning;
    // the caller gets nullptr and must leave its own default in place.
    const Value* Member(const ClassObject& c, const std::string& path, const char* member, const std::string& fallback) {
        const Value* v = c.Find(member);
        if (!v) warnings_.push_back(path + "." + member + " is missing; using " + fallback);
        return v;
    }

    template <class T>
    bool Primitive(const ClassObject& c, const Object& where, const std::string& path, const char* member, T& out) {
        // On entry out still holds the default, so the warning names the value that will really be
        // used.
        const Value* v = Member(c, path, member, Text(out));
        if (!v) return true;
        // The stored type must match exactly: an Int32 where a Single belongs is an error, not a
        // conversion.
        if (const T* p = std::get_if<T>(v)) {
            out = *p;
            return true;
        }
        return Fail(where, path + "." + member + ": expected " + nrbf::DescribeType(PrimitiveOf<T>()) + ", found " +
                               nrbf::DescribeValue(*v));
    }

    // The class object a reference points at, or nullptr with an error (null is handled by callers).
    const Object* Target(const Value& v, const Object& where, const std::string& path, const char* what) {
        if (const ObjectRef* ref = std::get_if<ObjectRef>(&v)) {
            const Object* target = graph_.Find(ref->id);
            // Only class objects get through, so callers may dereference AsClass() on the result
            // without testing it.
            if (target && target->AsClass()) return target;
            Fail(target ? *target : where, path + ": expected " + what + ", found " + (target && target->AsArray() ? "an array" : "a string"));
            return nullptr;
        }
        Fail(where, path + ": expected " + what + ", found " + nrbf::DescribeValue(v));
        return nullptr;
    }

    template <class T>
    bool Record(const ClassObject& c, const Object& where, const std::string& path, const char* member, std::optional<T>& out,
                bool (GraphReader::*read)(const Object&, const std::string&, T&)) {
        const Value* v = Member(c, path, member, "null");
        // Missing and null both leave out unset, but only the missing member has produced a
        // warning.
        if (!v || std::holds_alternative<Null>(*v)) return true;
        const std::string here = path + "." + member;
        const Object* target = Target(*v, where, here, "a record");
        if (!target) return false;
        // Filled apart from out, so out is set only once the whole record has been read.
        T value{};
        if (!(this->*read)(*target, here, value)) return false;
        out = value;
        return true;
    }

    // A generic list: only the first `_size` slots of its backing array are items.
    template <class T>
    bool List(const ClassObject& c, const Object& where, const std::string& path, const char* member,
              std::optional<std::vector<T>>& out, bool (GraphReader::*read)(const Object&, const std::string&, T&)) {
        const Value* v = Member(c, path, member, "null");
        if (!v || std::holds_alternative<Null>(*v)) return true;
        const std::string here = path + "." + member;
        const Object* listObject = Target(*v, where, here, "a list");
        if (!listObject) return false;
        const ClassObject& list = *listObject->AsClass();
        // Only these two members are needed to read a list; `_version` is neither required nor
        // checked.
        const Value* items = list.Find("_items");
        const Value* size = list.Find("_size");
        if (!items || !size) return Fail(*listObject, here + ": expected a list, found class '" + list.info->name + "'");
        const std::int32_t* count = std::get_if<std::int32_t>(size);
        if (!count) return Fail(*listObject, here + "._size: expected an Int32, found " + nrbf::DescribeValue(*size));
        if (*count < 0) return Fail(*listObject, here + "._size is negative (" + std::to_string(*count) + ")");
        std::vector<T> result;
        // A list without a backing array is accepted when its count is 0, and yields an empty
        // list, not an unset one.
        if (std::holds_alternative<Null>(*items)) {
            if (*count != 0) return Fail(*listObject, here + " holds " + std::to_string(*count) + " items but has no item array");
            out = std::move(result);
            return true;
        }
        const ObjectRef* ref = std::get_if<ObjectRef>(items);
        const Object* arrayObject = ref ? graph_.Find(ref->id) : nullptr;
        if (!arrayObject || !arrayObject->AsArray()) {
            return Fail(*listObject, here + "._items: expected an array, found " + nrbf::DescribeValue(*items));
        }
        const nrbf::ArrayObject& array = *arrayObject->AsArray();
        // Spare slots are normal, missing ones are not: a count of 3 over 4 slots passes and the
        // fourth is never looked at, while a count of 5 over 4 slots fails. The check also bounds
        // the reserve and the indexing below.
        if (static_cast<std::size_t>(*count) > array.items.size()) {
            return Fail(*listObject, here + " holds " + std::to_string(*count) + " items but its array has only " +
                                         std::to_string(array.items.size()) + " slots");
        }
        result.reserve(static_cast<std::size_t>(*count));
        for (std::size_t i = 0; i < static_cast<std::size_t>(*count); ++i) {
            const Value& item = array.items[i];
            const std::string at = here + "[" + std::to_string(i) + "]";
            if (std::holds_alternative<Null>(item)) {
                // Skipping makes the result shorter than `_size`, and later items move down; the
                // warning keeps the slot's original index.
                warnings_.push_back(at + " is null; skipped");
                continue;
            }
            // A slot that holds no reference is reported at the array's offset, since the array is
            // the object holding it.
            const Object* target = Target(item, *arrayObject, at, "a record");
            if (!target) return false;
            T value{};
            if (!(this->*read)(*target, at, value)) return false;
            result.push_back(value);
        }
        out = std::move(result);
        return true;
    }

    bool Recipe(const Object& o, const std::string& path, RecipeData& out) {
        const ClassObject& c = *o.AsClass();
        return Expect(c, o, path, "RecipeData", {"recipeID", "isUnlocked", "ReciepTutorialFinished"}) &&
               Primitive(c, o, path, "recipeID", out.recipeID) && Primitive(c, o, path, "isUnlocked", out.isUnlocked) &&
               Primitive(c, o, path, "ReciepTutorialFinished", out.ReciepTutorialFinished);
    }

    // An enum value comes boxed (a record whose `value__` holds the number) or as a bare Int32.
    bool Ingredient(const Object& o, const std::string& path, IngredientData& out) {
        const ClassObject& c = *o.AsClass();
        if (!Expect(c, o, path, "IngredientData", {"ingredientType", "ingredientAmount"}) ||
            !Primitive(c, o, path, "ingredientAmount", out.ingredientAmount))
            return false;
        // The default of IngredientData is CoffeeBeans, number 0, which is what the warning
        // announces.
        const Value* type = Member(c, path, "ingredientType", "0");
        if (!type) return true;
        const std::string here = path + ".ingredientType";
        std::int32_t number = 0;
        if (const std::int32_t* bare = std::get_if<std::int32_t>(type)) {
            number = *bare;
        } else {
            const Object* boxed = Target(*type, o, here, "an IngredientType");
            if (!boxed) return false;
            const Value* inner = boxed->AsClass()->Find("value__");
            // An absent `value__` and one of another type both end as nullptr, so a single test
            // covers the two.
            const std::int32_t* value = inner ? std::get_if<std::int32_t>(inner) : nullptr;
            if (!value) return Fail(*boxed, here + ": expected an IngredientType with an Int32 value__");
            number = *value;
        }
        // The enum has a fixed 32-bit underlying type, so a number without a named value also
        // converts unchanged and would be written back as the same number.
        out.ingredientType = static_cast<IngredientType>(number);
        return true;
    }

    bool Customers(const Object& o, const std::string& path, CustomerManagerData& out) {
        const ClassObject& c = *o.AsClass();
        return Expect(c, o, path, "CustomerManagerData", {"routeOneUnlockedData", "routeTwoUnlockedData"}) &&
               Primitive(c, o, path, "routeOneUnlockedData", out.routeOneUnlockedData) &&
               Primitive(c, o, path, "routeTwoUnlockedData", out.routeTwoUnlockedData);
    }

    // Starts from the defaults of GameplayManagerData, so a record without currentLevel loads as
    // level 1, with day and experience 0 if they are absent too.
    bool Gameplay(const Object& o, const std::string& path, GameplayManagerData& out) {
        const ClassObject& c = *o.AsClass();
        return Expect(c, o, path, "GameplayManagerData", {"currentDay", "currentLevel", "totalXP"}) &&
               Primitive(c, o, path, "currentDay", out.currentDay) && Primitive(c, o, path, "currentLevel", out.currentLevel) &&
               Primitive(c, o, path, "totalXP", out.totalXP);
    }
};

}  // namespace

nrbf::Result<MappedGameData> FromGraph(const Graph& graph) { return GraphReader(graph).Read(); }

// Gives the types of a record's members from their names alone, in the order asked. The class name
// is ignored, which works as long as a member name has the same type in every record; a new member
// that reuses a name with another type would need the class name as well.
std::optional<std::vector<TypeInfo>> SaveMemberTypes(const std::string& /*className*/, const std::vector<std::string>& memberNames) {
    // Built once, on the first call. Members holding records get the general Object type here, not
    // the exact class that SaveClasses declares.
    static const std::map<std::string, TypeInfo, std::less<>> kTypes = {
        {"money", TypeInfo::Of(PrimitiveType::Single)},
        {"moneyMultiplier", TypeInfo::Of(PrimitiveType::Single)},
        {"currentUpgradeSteps", TypeInfo::Of(PrimitiveType::Int32)},
        {"currentGameExperience", TypeInfo::Of(PrimitiveType::Single)},
        {"recipeID", TypeInfo::Of(PrimitiveType::Int32)},
        {"isUnlocked", TypeInfo::Of(PrimitiveType::Boolean)},
        {"ReciepTutorialFinished", TypeInfo::Of(PrimitiveType::Boolean)},
        {"ingredientAmount", TypeInfo::Of(PrimitiveType::Int32)},
        {"routeOneUnlockedData", TypeInfo::Of(PrimitiveType::Boolean)},
        {"routeTwoUnlockedData", TypeInfo::Of(PrimitiveType::Boolean)},
        {"currentDay", TypeInfo::Of(PrimitiveType::Int32)},
        {"currentLevel", TypeInfo::Of(PrimitiveType::Int32)},
        {"totalXP", TypeInfo::Of(PrimitiveType::Int32)},
        {"_size", TypeInfo::Of(PrimitiveType::Int32)},
        {"_version", TypeInfo::Of(PrimitiveType::Int32)},
        {"value__", TypeInfo::Of(PrimitiveType::Int32)},
        // Members that hold records (lists, nested records, boxed enum values).
        {"recipData", TypeInfo::Of(nrbf::BinaryType::Object)},
        {"ingredientData", TypeInfo::Of(nrbf::BinaryType::Object)},
        {"customerManagerData", TypeInfo::Of(nrbf::BinaryType::Object)},
        {"gameplayManagerData", TypeInfo::Of(nrbf::BinaryType::Object)},
        {"ingredientType", TypeInfo::Of(nrbf::BinaryType::Object)},
        {"_items", TypeInfo::Of(nrbf::BinaryType::Object)},
    };
    std::vector<TypeInfo> types;
    for (const std::string& name : memberNames) {
        auto it = kTypes.find(name);
        // One unknown name voids the whole answer, so a caller never gets a list that is shorter
        // than memberNames or out of step with it.
        if (it == kTypes.end()) return std::nullopt;
        types.push_back(it->second);
    }
    return types;
}

}  // namespace save
