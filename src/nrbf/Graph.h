// The generic object graph of an MS-NRBF stream: class records, strings and arrays keyed by
// object id, whose member values are primitives, nulls or references to other objects.
#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nrbf {

/// How a member or an array element is typed in the stream (BinaryTypeEnum).
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,  // a class of the core library: name only
    Class = 4,        // a class of a named library: name and library
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

/// The primitive types of the format (PrimitiveTypeEnum). 4 is unused by the format.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

/// Readable names for messages ("Int32", "Class", ...).
const char* ToString(PrimitiveType type);
const char* ToString(BinaryType type);

/// The type of a member or of array elements. `primitive` is set for Primitive and
/// PrimitiveArray; `className` for SystemClass and Class; `library` (the library's full name,
/// not its id) for Class only.
struct TypeInfo {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;
    std::string className;
    std::string library;

    static TypeInfo Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static TypeInfo SystemClass(std::string name) { return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}}; }
    static TypeInfo Class(std::string name, std::string lib) { return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(lib)}; }
    static TypeInfo Of(BinaryType kind) { return {kind, PrimitiveType::Int32, {}, {}}; }

    bool operator==(const TypeInfo&) const = default;
};

// Primitive payloads that have no natural C++ type of their own.
struct Char { char32_t code = 0; auto operator<=>(const Char&) const = default; };
struct Decimal { std::string text; auto operator<=>(const Decimal&) const = default; };  // as written, e.g. "12.50"
struct TimeSpan { std::int64_t ticks = 0; auto operator<=>(const TimeSpan&) const = default; };
struct DateTime { std::uint64_t raw = 0; auto operator<=>(const DateTime&) const = default; };  // ticks plus kind bits

/// A null reference (ObjectNull, or one slot of a null run).
struct Null { auto operator<=>(const Null&) const = default; };
/// A reference to the object with this id in the graph.
struct ObjectRef { std::int32_t id = 0; auto operator<=>(const ObjectRef&) const = default; };

/// One member value or array element.
using Value = std::variant<Null, ObjectRef, bool, std::uint8_t, std::int8_t, std::int16_t, std::uint16_t,
                           std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float, double, Char,
                           Decimal, TimeSpan, DateTime>;

/// The primitive type a value holds; PrimitiveType::Null for Null and ObjectRef.
PrimitiveType PrimitiveTypeOf(const Value& value);
bool IsPrimitive(const Value& value);
/// "an Int32", "a Single" ... for messages.
std::string DescribeType(PrimitiveType type);
/// "an Int32", "null", "a reference to object 7" ... for messages.
std::string DescribeValue(const Value& value);

/// A class's metadata, shared by every object of that class (and reused on writing).
struct ClassInfo {
    std::string name;
    std::string library;  // full library name; empty for a class of the core library
    std::vector<std::string> memberNames;
    std::vector<TypeInfo> memberTypes;  // one per member
    /// False for records written without member types (ClassWithMembers, SystemClassWithMembers).
    bool typed = true;

    bool IsSystemClass() const { return library.empty(); }
    bool operator==(const ClassInfo&) const = default;
};

struct ClassObject {
    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> values;  // one per member, in member order
    /// Written nested at the place that refers to it (a boxed value type, such as an enum value),
    /// not queued as a top-level record.
    bool valueType = false;

    /// The value of the member with this name, or nullptr.
    const Value* Find(std::string_view member) const;
};

struct StringObject {
    std::string value;  // UTF-8
};

/// Which array record an array was (or is to be) written as.
enum class ArrayRecord : std::uint8_t {
    SinglePrimitive,  // ArraySinglePrimitive: raw primitive values
    SingleObject,     // ArraySingleObject: object[]
    SingleString,     // ArraySingleString: string[]
    Binary,           // BinaryArray of kind Single, rank 1, with an element type
};

struct ArrayObject {
    ArrayRecord record = ArrayRecord::Binary;
    TypeInfo element;  // for SinglePrimitive: Primitive of that type; SingleObject: Object; SingleString: String
    std::vector<Value> items;
};

struct Object {
    std::variant<ClassObject, ArrayObject, StringObject> body;
    std::size_t offset = 0;  // where its record starts in the stream that was read (0 when built)

    const ClassObject* AsClass() const { return std::get_if<ClassObject>(&body); }
    const ArrayObject* AsArray() const { return std::get_if<ArrayObject>(&body); }
    const StringObject* AsString() const { return std::get_if<StringObject>(&body); }
};

/// A whole object graph. Ids are the stream's; the writer renumbers them the way a .NET-family
/// writer would, so a built graph may use any non-zero ids.
struct Graph {
    std::int32_t rootId = 1;
    std::map<std::int32_t, Object> objects;

    const Object* Find(std::int32_t id) const;
    const Object* Root() const { return Find(rootId); }
};

}  // namespace nrbf
