// GameData straight to the save file's bytes and back, in the shape the generic writer gives it.
//
// That shape, for a file with both lists and both records (ids in brackets):
//   header, library [2], GameData [1] -> refs to recipe list [3], ingredient list [4],
//   customers [5], gameplay [6]; the lists' records, each pointing at its backing array
//   [7], [8]; the customers' and gameplay records; the two arrays (refs to every item, then one
//   null run for the spare capacity); the recipes (the first with full metadata, the rest
//   ClassWithId); the ingredients likewise, each with its boxed enum value nested under the
//   negative of the next id; MessageEnd. A null member takes no id, so later ids move up.
#include "core/save/SaveLayout.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <string>

#include "nrbf/Format.h"

namespace save {
namespace {

using nrbf::BinaryType;
using nrbf::ClassInfo;
using nrbf::RecordType;
using nrbf::TypeInfo;

// The library is written right after the root took id 1, from the same id counter.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstObjectId = 3;

constexpr std::uint8_t Code(RecordType t) { return static_cast<std::uint8_t>(t); }

// Building the fixed parts (once per layout): appends to a vector.
void PutByte(std::vector<std::uint8_t>& out, std::uint8_t b) { out.push_back(b); }
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}
void PutString(std::vector<std::uint8_t>& out, const std::string& s) {
    auto length = static_cast<std::uint32_t>(s.size());
    do {
        auto b = static_cast<std::uint8_t>(length & 0x7F);
        length >>= 7;
        if (length) b |= 0x80;
        out.push_back(b);
    } while (length);
    out.insert(out.end(), s.begin(), s.end());
}

// The extra type info after the BinaryTypeEnum bytes, as the generic writer puts it.
void PutTypeExtra(std::vector<std::uint8_t>& out, const TypeInfo& type) {
    switch (type.kind) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: PutByte(out, static_cast<std::uint8_t>(type.primitive)); break;
    case BinaryType::SystemClass: PutString(out, type.className); break;
    case BinaryType::Class:
        PutString(out, type.className);
        PutInt32(out, kLibraryId);
        break;
    default: break;
    }
}

// Writing a file: a cursor into a buffer sized beforehand for the longest possible output.
struct Out {
    std::uint8_t* p;

    void Byte(std::uint8_t b) { *p++ = b; }
    void Int32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        p[0] = static_cast<std::uint8_t>(u);
        p[1] = static_cast<std::uint8_t>(u >> 8);
        p[2] = static_cast<std::uint8_t>(u >> 16);
        p[3] = static_cast<std::uint8_t>(u >> 24);
        p += 4;
    }
    void Single(float f) { Int32(std::bit_cast<std::int32_t>(f)); }
    void Bool(bool b) { Byte(b ? 1 : 0); }
    void Bytes(const std::vector<std::uint8_t>& b) {
        std::memcpy(p, b.data(), b.size());
        p += b.size();
    }
    void Ref(std::int32_t id) {
        Byte(Code(RecordType::MemberReference));
        Int32(id);
    }
    // The spare slots of a backing array, compressed as the generic writer compresses them.
    void NullRun(std::size_t run) {
        if (run == 0) return;
        if (run == 1) {
            Byte(Code(RecordType::ObjectNull));
        } else if (run < 256) {
            Byte(Code(RecordType::ObjectNullMultiple256));
            Byte(static_cast<std::uint8_t>(run));
        } else {
            Byte(Code(RecordType::ObjectNullMultiple));
            Int32(static_cast<std::int32_t>(run));
        }
    }
};

constexpr std::size_t kNullRunBytes = 5;   // the longest null run record
constexpr std::size_t kRecipeBytes = 20;   // ref (5) + ClassWithId (9) + values (6)
constexpr std::size_t kIngredientBytes = 31;  // ref (5) + ClassWithId (9) + boxed enum (9 + 4) + amount (4)

}  // namespace

SaveLayout::SaveLayout(const SaveClasses& classes) {
    assert(!classes.gameData->library.empty() && "the save classes need a named library");
    auto metadata = [](const ClassInfo& info) {
        Metadata m;
        m.record = Code(info.IsSystemClass() ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
        PutString(m.tail, info.name);
        PutInt32(m.tail, static_cast<std::int32_t>(info.memberNames.size()));
        for (const std::string& name : info.memberNames) PutString(m.tail, name);
        for (const TypeInfo& type : info.memberTypes) PutByte(m.tail, static_cast<std::uint8_t>(type.kind));
        for (const TypeInfo& type : info.memberTypes) PutTypeExtra(m.tail, type);
        if (!info.IsSystemClass()) PutInt32(m.tail, kLibraryId);
        return m;
    };
    gameData_ = metadata(*classes.gameData);
    recipeList_ = metadata(*classes.recipeList);
    ingredientList_ = metadata(*classes.ingredientList);
    customers_ = metadata(*classes.customers);
    gameplay_ = metadata(*classes.gameplay);
    recipe_ = metadata(*classes.recipe);
    ingredient_ = metadata(*classes.ingredient);
    ingredientType_ = metadata(*classes.ingredientType);
    for (auto [out, type] : {std::pair{&recipeElement_, &classes.recipeElement}, std::pair{&ingredientElement_, &classes.ingredientElement}}) {
        PutByte(*out, static_cast<std::uint8_t>(type->kind));
        PutTypeExtra(*out, *type);
    }

    PutByte(prologue_, Code(RecordType::SerializedStreamHeader));
    for (std::int32_t v : {kRootId, -1, 1, 0}) PutInt32(prologue_, v);
    PutByte(prologue_, Code(RecordType::BinaryLibrary));
    PutInt32(prologue_, kLibraryId);
    PutString(prologue_, classes.gameData->library);

    // Every metadata block once, plus a generous allowance for record codes, ids and the values
    // of the records that are not list items.
    fixedBytes_ = prologue_.size() + recipeElement_.size() + ingredientElement_.size() + 256;
    for (const Metadata* m : {&gameData_, &recipeList_, &ingredientList_, &customers_, &gameplay_, &recipe_, &ingredient_, &ingredientType_}) {
        fixedBytes_ += m->tail.size();
    }
}

std::vector<std::uint8_t> SaveLayout::Write(const GameData& data) const {
    const std::size_t recipes = data.recipData ? data.recipData->size() : 0;
    const std::size_t ingredients = data.ingredientData ? data.ingredientData->size() : 0;
    const std::size_t bound = fixedBytes_ + 2 * kNullRunBytes + recipes * kRecipeBytes + ingredients * kIngredientBytes;
    std::vector<std::uint8_t> bytes(bound);
    Out out{bytes.data()};
    std::int32_t next = kFirstObjectId;  // the id counter shared by objects and libraries

    out.Bytes(prologue_);
    out.Byte(gameData_.record);
    out.Int32(kRootId);
    out.Bytes(gameData_.tail);
    out.Single(data.money);
    out.Single(data.moneyMultiplier);
    // Reference members take ids in member order; their records follow in that order.
    auto member = [&](bool present) {
        if (!present) {
            out.Byte(Code(RecordType::ObjectNull));
            return 0;
        }
        out.Ref(next);
        return next++;
    };
    const std::int32_t recipeListId = member(data.recipData.has_value());
    const std::int32_t ingredientListId = member(data.ingredientData.has_value());
    const std::int32_t customersId = member(data.customerManagerData.has_value());
    const std::int32_t gameplayId = member(data.gameplayManagerData.has_value());
    out.Int32(data.currentUpgradeSteps);
    out.Single(data.currentGameExperience);

    auto list = [&](const Metadata& m, std::int32_t id, std::size_t count) {
        out.Byte(m.record);
        out.Int32(id);
        out.Bytes(m.tail);
        const std::int32_t arrayId = next++;
        out.Ref(arrayId);
        out.Int32(static_cast<std::int32_t>(count));  // _size
        out.Int32(static_cast<std::int32_t>(count));  // _version: one change per addition
        return arrayId;
    };
    const std::int32_t recipeArrayId = recipeListId ? list(recipeList_, recipeListId, recipes) : 0;
    const std::int32_t ingredientArrayId = ingredientListId ? list(ingredientList_, ingredientListId, ingredients) : 0;
    if (const auto& c = data.customerManagerData) {
        out.Byte(customers_.record);
        out.Int32(customersId);
        out.Bytes(customers_.tail);
        out.Bool(c->routeOneUnlockedData);
        out.Bool(c->routeTwoUnlockedData);
    }
    if (const auto& g = data.gameplayManagerData) {
        out.Byte(gameplay_.record);
        out.Int32(gameplayId);
        out.Bytes(gameplay_.tail);
        out.Int32(g->currentDay);
        out.Int32(g->currentLevel);
        out.Int32(g->totalXP);
    }

    // The backing arrays: capacity long, a reference per item (each item's id given here), nulls after.
    auto array = [&](const std::vector<std::uint8_t>& element, std::int32_t id, std::size_t count) {
        const auto capacity = static_cast<std::size_t>(ListCapacity(count));
        out.Byte(Code(RecordType::BinaryArray));
        out.Int32(id);
        out.Byte(static_cast<std::uint8_t>(nrbf::BinaryArrayKind::Single));
        out.Int32(1);  // rank
        out.Int32(static_cast<std::int32_t>(capacity));
        out.Bytes(element);
        const std::int32_t first = next;
        for (std::size_t i = 0; i < count; ++i) out.Ref(next++);
        out.NullRun(capacity - count);
        return first;
    };
    const std::int32_t firstRecipeId = recipeArrayId ? array(recipeElement_, recipeArrayId, recipes) : 0;
    const std::int32_t firstIngredientId = ingredientArrayId ? array(ingredientElement_, ingredientArrayId, ingredients) : 0;

    // The items: the first of each class carries the metadata, the others point back at it.
    auto head = [&](const Metadata& m, std::int32_t id, std::int32_t firstId) {
        if (id == firstId) {
            out.Byte(m.record);
            out.Int32(id);
            out.Bytes(m.tail);
        } else {
            out.Byte(Code(RecordType::ClassWithId));
            out.Int32(id);
            out.Int32(firstId);
        }
    };
    for (std::size_t i = 0; i < recipes; ++i) {
        const RecipeData& r = (*data.recipData)[i];
        head(recipe_, firstRecipeId + static_cast<std::int32_t>(i), firstRecipeId);
        out.Int32(r.recipeID);
        out.Bool(r.isUnlocked);
        out.Bool(r.ReciepTutorialFinished);
    }
    const std::int32_t firstEnumId = -next;  // boxed enum values: negative ids, nested in place
    for (std::size_t i = 0; i < ingredients; ++i) {
        const IngredientData& item = (*data.ingredientData)[i];
        head(ingredient_, firstIngredientId + static_cast<std::int32_t>(i), firstIngredientId);
        head(ingredientType_, firstEnumId - static_cast<std::int32_t>(i), firstEnumId);
        out.Int32(static_cast<std::int32_t>(item.ingredientType));  // value__
        out.Int32(item.ingredientAmount);
    }
    out.Byte(Code(RecordType::MessageEnd));

    const auto written = static_cast<std::size_t>(out.p - bytes.data());
    assert(written <= bound);
    bytes.resize(written);
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Reading: the same walk as Write, comparing instead of emitting. Any difference ends it.

class SaveLayout::Reading {
public:
    Reading(const SaveLayout& layout, std::span<const std::uint8_t> bytes, std::size_t maxSlots)
        : layout_(layout), bytes_(bytes), maxSlots_(maxSlots) {}

    std::optional<GameData> Run() {
        GameData d;
        std::int32_t next = kFirstObjectId;
        std::int32_t recipeListId = 0, ingredientListId = 0, customersId = 0, gameplayId = 0;
        if (!Exact(layout_.prologue_) || !Head(layout_.gameData_, kRootId) || !Single(d.money) || !Single(d.moneyMultiplier) ||
            !Member(next, recipeListId) || !Member(next, ingredientListId) || !Member(next, customersId) ||
            !Member(next, gameplayId) || !Int32(d.currentUpgradeSteps) || !Single(d.currentGameExperience))
            return std::nullopt;

        std::int32_t recipeArrayId = 0, ingredientArrayId = 0;
        std::size_t recipes = 0, ingredients = 0;
        if (recipeListId && !List(layout_.recipeList_, recipeListId, next, kRecipeBytes, recipeArrayId, recipes)) return std::nullopt;
        if (ingredientListId && !List(layout_.ingredientList_, ingredientListId, next, kIngredientBytes, ingredientArrayId, ingredients))
            return std::nullopt;
        if (customersId) {
            CustomerManagerData& c = d.customerManagerData.emplace();
            if (!Head(layout_.customers_, customersId) || !Bool(c.routeOneUnlockedData) || !Bool(c.routeTwoUnlockedData))
                return std::nullopt;
        }
        if (gameplayId) {
            GameplayManagerData& g = d.gameplayManagerData.emplace();
            if (!Head(layout_.gameplay_, gameplayId) || !Int32(g.currentDay) || !Int32(g.currentLevel) || !Int32(g.totalXP))
                return std::nullopt;
        }
        if (!WithinSlotBound(recipeListId != 0, recipes, ingredientListId != 0, ingredients, customersId != 0, gameplayId != 0))
            return std::nullopt;

        std::int32_t firstRecipeId = 0, firstIngredientId = 0;
        if (recipeArrayId && !Array(layout_.recipeElement_, recipeArrayId, recipes, next, firstRecipeId)) return std::nullopt;
        if (ingredientArrayId && !Array(layout_.ingredientElement_, ingredientArrayId, ingredients, next, firstIngredientId))
            return std::nullopt;

        if (recipeListId) {
            auto& list = d.recipData.emplace(recipes);
            for (std::size_t i = 0; i < recipes; ++i) {
                RecipeData& r = list[i];
                if (!Item(layout_.recipe_, firstRecipeId + static_cast<std::int32_t>(i), firstRecipeId) || !Int32(r.recipeID) ||
                    !Bool(r.isUnlocked) || !Bool(r.ReciepTutorialFinished))
                    return std::nullopt;
            }
        }
        if (ingredientListId) {
            const std::int32_t firstEnumId = -next;
            auto& list = d.ingredientData.emplace(ingredients);
            for (std::size_t i = 0; i < ingredients; ++i) {
                IngredientData& item = list[i];
                std::int32_t type = 0;
                if (!Item(layout_.ingredient_, firstIngredientId + static_cast<std::int32_t>(i), firstIngredientId) ||
                    !Item(layout_.ingredientType_, firstEnumId - static_cast<std::int32_t>(i), firstEnumId) || !Int32(type) ||
                    !Int32(item.ingredientAmount))
                    return std::nullopt;
                item.ingredientType = static_cast<IngredientType>(type);
            }
        }
        if (!Byte(Code(RecordType::MessageEnd)) || pos_ != bytes_.size()) return std::nullopt;
        return d;
    }

private:
    const SaveLayout& layout_;
    std::span<const std::uint8_t> bytes_;
    std::size_t maxSlots_;
    std::size_t pos_ = 0;

    std::size_t Remaining() const { return bytes_.size() - pos_; }

    bool Exact(const std::uint8_t* data, std::size_t n) {
        if (Remaining() < n || std::memcmp(bytes_.data() + pos_, data, n) != 0) return false;
        pos_ += n;
        return true;
    }
    bool Exact(const std::vector<std::uint8_t>& b) { return Exact(b.data(), b.size()); }
    bool Byte(std::uint8_t expected) { return Exact(&expected, 1); }

    bool Int32(std::int32_t& out) {
        if (Remaining() < 4) return false;
        const std::uint8_t* p = bytes_.data() + pos_;
        out = static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                        std::uint32_t{p[3]} << 24);
        pos_ += 4;
        return true;
    }
    bool Int32Is(std::int32_t expected) {
        std::int32_t v = 0;
        return Int32(v) && v == expected;
    }
    bool Single(float& out) {
        std::int32_t bits = 0;
        if (!Int32(bits)) return false;
        out = std::bit_cast<float>(bits);
        return true;
    }
    // Only 0 and 1: any other byte is for the generic reader to refuse.
    bool Bool(bool& out) {
        if (Remaining() < 1 || bytes_[pos_] > 1) return false;
        out = bytes_[pos_++] == 1;
        return true;
    }

    bool Head(const Metadata& m, std::int32_t id) { return Byte(m.record) && Int32Is(id) && Exact(m.tail); }
    bool Item(const Metadata& m, std::int32_t id, std::int32_t firstId) {
        if (id == firstId) return Head(m, id);
        return Byte(Code(RecordType::ClassWithId)) && Int32Is(id) && Int32Is(firstId);
    }

    // A reference member: a reference to the next id, or null (id 0).
    bool Member(std::int32_t& next, std::int32_t& id) {
        if (Remaining() >= 1 && bytes_[pos_] == Code(RecordType::ObjectNull)) {
            ++pos_;
            id = 0;
            return true;
        }
        id = next++;
        return Byte(Code(RecordType::MemberReference)) && Int32Is(id);
    }

    // A list record; its count must be backed by the bytes that remain (each item costs at
    // least `itemBytes`), which bounds what the items may allocate.
    bool List(const Metadata& m, std::int32_t id, std::int32_t& next, std::size_t itemBytes, std::int32_t& arrayId,
              std::size_t& count) {
        arrayId = next++;
        std::int32_t size = 0;
        if (!Head(m, id) || !Byte(Code(RecordType::MemberReference)) || !Int32Is(arrayId) || !Int32(size) || !Int32Is(size)) return false;
        if (size < 0 || static_cast<std::size_t>(size) > Remaining() / itemBytes) return false;
        count = static_cast<std::size_t>(size);
        return true;
    }

    bool Array(const std::vector<std::uint8_t>& element, std::int32_t id, std::size_t count, std::int32_t& next, std::int32_t& first) {
        const auto capacity = static_cast<std::size_t>(ListCapacity(count));
        if (!Byte(Code(RecordType::BinaryArray)) || !Int32Is(id) || !Byte(static_cast<std::uint8_t>(nrbf::BinaryArrayKind::Single)) ||
            !Int32Is(1) || !Int32Is(static_cast<std::int32_t>(capacity)) || !Exact(element))
            return false;
        first = next;
        for (std::size_t i = 0; i < count; ++i) {
            if (!Byte(Code(RecordType::MemberReference)) || !Int32Is(next++)) return false;
        }
        std::uint8_t run[kNullRunBytes];
        Out out{run};
        out.NullRun(capacity - count);
        return Exact(run, static_cast<std::size_t>(out.p - run));
    }

    // The generic reader's bound on objects, members and array elements, counted as it counts.
    // One slot per object plus one per member or array element.
    bool WithinSlotBound(bool recipeList, std::size_t recipes, bool ingredientList, std::size_t ingredients, bool customers,
                         bool gameplay) const {
        std::size_t slots = 1 + 8;  // the root
        if (customers) slots += 1 + 2;
        if (gameplay) slots += 1 + 3;
        if (recipeList) slots += (1 + 3) + 1 + static_cast<std::size_t>(ListCapacity(recipes)) + recipes * (1 + 3);
        if (ingredientList) slots += (1 + 3) + 1 + static_cast<std::size_t>(ListCapacity(ingredients)) + ingredients * (1 + 2 + 1 + 1);
        return slots <= maxSlots_;
    }
};

std::optional<GameData> SaveLayout::TryRead(std::span<const std::uint8_t> bytes, std::size_t maxSlots) const {
    return Reading(*this, bytes, maxSlots).Run();
}

}  // namespace save
