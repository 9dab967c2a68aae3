// Names and small helpers of the generic object graph.
#include "nrbf/Graph.h"

#include <type_traits>

namespace nrbf {

// Gives readable names to the graph's types and values and finds members and objects in it. The
// describing functions build on one another: a value is first mapped to its primitive type, then
// to that type's name, then given an article. The lookups return pointers into the graph's own
// storage, or null when there is no match, so callers must not outlive or free what they get.
const char* ToString(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
    }
    // Reached when a number outside the enumerators was cast to the type, such as 4.
    return "unknown primitive type";
}

const char* ToString(BinaryType type) {
    switch (type) {
    case BinaryType::Primitive: return "Primitive";
    case BinaryType::String: return "String";
    case BinaryType::Object: return "Object";
    case BinaryType::SystemClass: return "SystemClass";
    case BinaryType::Class: return "Class";
    case BinaryType::ObjectArray: return "ObjectArray";
    case BinaryType::StringArray: return "StringArray";
    case BinaryType::PrimitiveArray: return "PrimitiveArray";
    }
    return "unknown binary type";
}

PrimitiveType PrimitiveTypeOf(const Value& value) {
    return std::visit(
        [](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The tests compare exact types, so a uint8_t is never taken for a bool or a wider
            // integer. Null and ObjectRef fall through to the last branch, as would any
            // alternative added to Value without a test here.
            if constexpr (std::is_same_v<T, bool>) return PrimitiveType::Boolean;
            else if constexpr (std::is_same_v<T, std::uint8_t>) return PrimitiveType::Byte;
            else if constexpr (std::is_same_v<T, std::int8_t>) return PrimitiveType::SByte;
            else if constexpr (std::is_same_v<T, std::int16_t>) return PrimitiveType::Int16;
            else if constexpr (std::is_same_v<T, std::uint16_t>) return PrimitiveType::UInt16;
            else if constexpr (std::is_same_v<T, std::int32_t>) return PrimitiveType::Int32;
            else if constexpr (std::is_same_v<T, std::uint32_t>) return PrimitiveType::UInt32;
            else if constexpr (std::is_same_v<T, std::int64_t>) return PrimitiveType::Int64;
            else if constexpr (std::is_same_v<T, std::uint64_t>) return PrimitiveType::UInt64;
            else if constexpr (std::is_same_v<T, float>) return PrimitiveType::Single;
            else if constexpr (std::is_same_v<T, double>) return PrimitiveType::Double;
            else if constexpr (std::is_same_v<T, Char>) return PrimitiveType::Char;
            else if constexpr (std::is_same_v<T, Decimal>) return PrimitiveType::Decimal;
            else if constexpr (std::is_same_v<T, TimeSpan>) return PrimitiveType::TimeSpan;
            else if constexpr (std::is_same_v<T, DateTime>) return PrimitiveType::DateTime;
            else return PrimitiveType::Null;
        },
        value);
}

bool IsPrimitive(const Value& value) { return PrimitiveTypeOf(value) != PrimitiveType::Null; }

std::string DescribeType(PrimitiveType type) {
    std::string name = ToString(type);
    return (name[0] == 'I' ? "an " : "a ") + name;
}

std::string DescribeValue(const Value& value) {
    // Nulls and references are handled first because both map to PrimitiveType::Null and would
    // otherwise read alike as "a Null".
    if (std::holds_alternative<Null>(value)) return "null";
    if (const auto* ref = std::get_if<ObjectRef>(&value)) return "a reference to object " + std::to_string(ref->id);
    return DescribeType(PrimitiveTypeOf(value));
}

const Value* ClassObject::Find(std::string_view member) const {
    if (!info) return nullptr;
    // Names and values are paired by index, and the loop stops at the shorter list, so three names
    // with two values leave the third name unfound. If a name occurs twice, the first one wins.
    for (std::size_t i = 0; i < info->memberNames.size() && i < values.size(); ++i) {
        if (info->memberNames[i] == member) return &values[i];
    }
    return nullptr;
}

const Object* Graph::Find(std::int32_t id) const {
    auto it = objects.find(id);
    // An absent id gives null, which is also what Root returns when rootId names no object.
    return it == objects.end() ? nullptr : &it->second;
}

}  // namespace nrbf
