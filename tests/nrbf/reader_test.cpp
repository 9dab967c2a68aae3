// The reader on streams of the reference writer, on every record of the grammar, and on hostile input.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "core/save/GameDataMapping.h"
#include "core/save/SaveCodec.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "support/save_samples.h"
#include "support/stream_bytes.h"

using namespace nrbf;
using stream_bytes::Builder;
using stream_bytes::Hex;
using stream_bytes::ToHex;

namespace {

// Streams written by the reference writer for small test classes:
// `shared`: an object referred to twice and back to the root (a cycle); `graph`: shared objects in
// class members and in arrays, with the ids it skips; `untyped`: written without member types.
const char* kShared =
    "0001000000ffffffff01000000000000000c0200000038732c2056657273696f6e3d302e302e302e302c2043756c747572653d6e65757472616c2c"
    "205075626c69634b6579546f6b656e3d6e756c6c0501000000064d2e526f6f74040000000161016201630361727204040404034d2e5802000000034d"
    "2e5802000000034d2e5802000000054d2e585b5d020000000200000009030000000903000000090400000009050000000503000000034d2e580200"
    "00000176046261636b000408064d2e526f6f740200000002000000070000000901000000010400000003000000080000000a0705000000000100000004"
    "00000004034d2e5802000000090300000009040000000903000000090a000000010a00000003000000090000000a0b";
const char* kGraph =
    "0001000000ffffffff01000000000000000c0200000038652c2056657273696f6e3d302e302e302e302c2043756c747572653d6e65757472616c2c"
    "205075626c69634b6579546f6b656e3d6e756c6c0501000000064d2e526f6f74040000000161016203617272046172723204040404034d2e48020000"
    "00034d2e4802000000054d2e4e5b5d02000000054d2e4e5b5d020000000200000009030000000904000000090500000009060000000503000000034d"
    "2e4802000000017101720404034d2e4e02000000034d2e4e02000000020000000907000000090800000001040000000300000009070000000a07050000"
    "0000010000000300000004034d2e4e02000000090a000000090a000000090b000000070600000000010000000200000004034d2e4e0200000009070000"
    "00090d0000000507000000034d2e4e0100000001760008020000000100000001080000000700000002000000010a0000000700000003000000010b0000"
    "000700000004000000010d00000007000000050000000b";
const char* kUntyped =
    "0001000000ffffffff01000000000000000c0200000038742c2056657273696f6e3d302e302e302e302c2043756c747572653d6e65757472616c2c"
    "205075626c69634b6579546f6b656e3d6e756c6c0301000000064d2e526f6f7402000000056d6f6e65790e696e6772656469656e7444617461020000"
    "000000803f090300000002030000006f53797374656d2e436f6c6c656374696f6e732e47656e657269632e4c69737460315b5b4d2e496e6772656469"
    "656e74446174612c20742c2056657273696f6e3d302e302e302e302c2043756c747572653d6e65757472616c2c205075626c69634b6579546f6b656e"
    "3d6e756c6c5d5d03000000065f6974656d73055f73697a65085f76657273696f6e09040000000200000002000000070400000000010000000400000004"
    "104d2e496e6772656469656e744461746102000000090500000009060000000d020305000000104d2e496e6772656469656e7444617461020000000e69"
    "6e6772656469656e745479706510696e6772656469656e74416d6f756e740200000003f9ffffff104d2e496e6772656469656e7454797065010000000776"
    "616c75655f5f02000000010000000500000001060000000500000001f8fffffff9ffffff00000000060000000b";

// Read and Write handle a class record that lists member names without types only if something
// supplies the types, and this callback does so for the save's classes. Without it such a class is
// refused with "carries no member types", as one of the hostile cases expects.
ReadOptions WithSaveTypes() {
    ReadOptions options;
    options.untypedMembers = save::SaveMemberTypes;
    return options;
}

// Follows a member or element value to the class object it refers to. The value must hold an
// ObjectRef, since std::get throws on any other alternative. The result is a reference to an
// object reached through the graph, so the graph has to outlive it.
const ClassObject& ClassAt(const Graph& g, const Value& v) {
    const Object* o = g.Find(std::get<ObjectRef>(v).id);
    EXPECT_TRUE(o && o->AsClass());
    return *o->AsClass();
}

// Byte equality is stricter than comparing graphs: the ids with their gaps, the record kinds and
// the order of the objects all have to survive Read for Write to reproduce them. Comparing as hex
// text makes a mismatch readable in the failure output.
TEST(Reader, StreamsOfTheReferenceWriterReadAndWriteBackToTheSameBytes) {
    for (const char* hex : {kShared, kGraph, kUntyped}) {
        std::vector<uint8_t> bytes = Hex(hex);
        auto graph = Read(bytes, WithSaveTypes());
        ASSERT_TRUE(graph.ok()) << graph.error().ToString();
        auto again = Write(graph.value());
        ASSERT_TRUE(again.ok()) << again.error().ToString();
        EXPECT_EQ(ToHex(again.value()), ToHex(bytes));
    }
}

TEST(Reader, KeepsSharedObjectsAndCyclesAsReferences) {
    // No member-type callback is passed, because this stream carries its own member types.
    auto graph = Read(Hex(kShared));
    ASSERT_TRUE(graph.ok()) << graph.error().ToString();
    const Graph& g = graph.value();
    const ClassObject& root = *g.Root()->AsClass();
    EXPECT_EQ(root.info->name, "M.Root");
    // Equal ids show that both members lead to one object. Comparing the contents would also pass
    // for two separate copies.
    EXPECT_EQ(std::get<ObjectRef>(*root.Find("a")).id, std::get<ObjectRef>(*root.Find("b")).id);
    const ClassObject& x = ClassAt(g, *root.Find("a"));
    EXPECT_EQ(std::get<int32_t>(*x.Find("v")), 7);
    EXPECT_EQ(std::get<ObjectRef>(*x.Find("back")).id, g.rootId);  // the cycle back to the root
    const ArrayObject& arr = *g.Find(std::get<ObjectRef>(*root.Find("arr")).id)->AsArray();
    // An assertion that stops the test, because the lines below index up to element 3.
    ASSERT_EQ(arr.items.size(), 4u);
    EXPECT_EQ(std::get<ObjectRef>(arr.items[0]), std::get<ObjectRef>(arr.items[2]));
    EXPECT_EQ(std::get<int32_t>(*ClassAt(g, arr.items[3]).Find("v")), 9);
}

// Builds a stream by hand with fixed ids, so the checks can look objects up by number: 1 is the
// root, 3 and 8 are strings, 4 to 6 the arrays, 7 the untyped class, and -11 the value nested in
// it.
TEST(Reader, ReadsEveryRecordOfAnObjectGraph) {
    Builder b;
    // Header(1) names object 1 as the root. Library 2 has to come before the class that uses it,
    // because a library id that is not yet defined is refused.
    b.Header(1).Library(2, "Lib");
    // Root: two string members sharing one string, and three kinds of single arrays.
    b.U8(5).I32(1).Str("Root").I32(5).Str("name").Str("again").Str("numbers").Str("things").Str("words");
    // One type tag for each of the five members, in the order of their names: string, string,
    // primitive array, object array, string array. Only the primitive array needs a further byte,
    // the 8 for Int32. The closing 2 is the library of Root itself.
    b.U8(1).U8(1).U8(7).U8(5).U8(6).U8(8).I32(2);
    // The first string is written in place as object 3 and the second member only refers back to
    // it. The references to 4, 5 and 6 point forward to arrays that come later in the stream, so
    // they cannot be resolved at the moment they are read.
    b.U8(6).I32(3).Str("hello").U8(9).I32(3).U8(9).I32(4).U8(9).I32(5).U8(9).I32(6);
    // Object 4 holds three Int32 elements. Their type is given once, before the first, so the
    // values follow as bare numbers with no record tag of their own.
    b.U8(15).I32(4).I32(3).U8(8).I32(1).I32(2).I32(3);
    // object[]: a typed primitive, a run of nulls, a library between elements, a forward reference.
    b.U8(16).I32(5).I32(5).U8(8).U8(11).F32(2.5f).U8(13).U8(2).Library(10, "Third").U8(9).I32(7).U8(14).I32(1);
    // Three slots filled in three ways: a new string defined in place as object 8, a reference to
    // the string the root already holds, and a single null.
    b.U8(17).I32(6).I32(3).U8(6).I32(8).Str("w").U8(9).I32(3).U8(10);
    // A class written without member types, in a library defined late, and a negative-id value type nested in it.
    b.Library(9, "Other").U8(3).I32(7).Str("Thing").I32(2).Str("count").Str("inner").I32(9).I32(42);
    // This record is the value of the member "inner", so it must directly follow the 42 of
    // "count". Its one member is a primitive Int32 and its library is 9, the one defined just
    // before Thing.
    b.U8(5).I32(-11).Str("Box").I32(1).Str("value__").U8(0).U8(8).I32(9).I32(-5);
    b.End();

    ReadOptions options;
    // Returns one type for each member name, in the same order. For Thing, Int32 makes the reader
    // take "count" as a bare number, and Object makes it expect a whole record for "inner". An
    // empty optional means the class is not known here.
    options.untypedMembers = [](const std::string& cls, const std::vector<std::string>&) -> std::optional<std::vector<TypeInfo>> {
        if (cls != "Thing") return std::nullopt;
        return std::vector<TypeInfo>{TypeInfo::Of(PrimitiveType::Int32), TypeInfo::Of(BinaryType::Object)};
    };
    auto graph = Read(b.bytes(), options);
    ASSERT_TRUE(graph.ok()) << graph.error().ToString();
    const Graph& g = graph.value();
    const ClassObject& root = *g.Root()->AsClass();
    EXPECT_EQ(g.Find(std::get<ObjectRef>(*root.Find("name")).id)->AsString()->value, "hello");
    EXPECT_EQ(std::get<ObjectRef>(*root.Find("again")).id, 3);
    const ArrayObject& numbers = *g.Find(4)->AsArray();
    EXPECT_EQ(numbers.record, ArrayRecord::SinglePrimitive);
    // Variants are equal only if they hold the same alternative, so this checks that the elements
    // were read as Int32 as well as their values.
    EXPECT_EQ(numbers.items, (std::vector<Value>{1, 2, 3}));
    const ArrayObject& things = *g.Find(5)->AsArray();
    // The five slots add up as one float, a run of two nulls, one reference and a run of one null.
    // The library record between the elements takes no slot.
    EXPECT_EQ(things.items, (std::vector<Value>{2.5f, Null{}, Null{}, ObjectRef{7}, Null{}}));
    const ArrayObject& words = *g.Find(6)->AsArray();
    // A string defined inside an array becomes an object of its own, so its slot holds reference 8
    // and not the text.
    EXPECT_EQ(words.items, (std::vector<Value>{ObjectRef{8}, ObjectRef{3}, Null{}}));
    const ClassObject& thing = *g.Find(7)->AsClass();
    EXPECT_FALSE(thing.info->typed);
    EXPECT_EQ(thing.info->library, "Other");
    EXPECT_EQ(std::get<int32_t>(*thing.Find("count")), 42);
    // The nested value is reached through a reference like any other object, with its negative id
    // serving as the key.
    const ClassObject& box = ClassAt(g, *thing.Find("inner"));
    EXPECT_TRUE(box.valueType);
    EXPECT_EQ(std::get<int32_t>(*box.Find("value__")), -5);

    // Written back and read again, it is the same graph, and writing is stable.
    auto bytes = Write(g);
    // The final comparison is between two outputs of the writer, not between the writer's output
    // and the stream built by hand above.
    ASSERT_TRUE(bytes.ok()) << bytes.error().ToString();
    auto again = Read(bytes.value(), options);
    ASSERT_TRUE(again.ok()) << again.error().ToString();
    auto twice = Write(again.value());
    ASSERT_TRUE(twice.ok());
    EXPECT_EQ(ToHex(twice.value()), ToHex(bytes.value()));
    EXPECT_EQ(again->objects.size(), g.objects.size());
}

TEST(Reader, NestsTensOfThousandsOfLevelsWithoutRecursion) {
    // A reader or writer that called itself once per level would need a hundred thousand nested
    // stack frames here.
    constexpr int kDepth = 100000;
    Builder b;
    b.Header(1).Library(2, "Lib");
    // Class N has a single member "n" whose type is again class N. The first 2 is the library of
    // the member's type, the second the library of the class itself.
    b.U8(5).I32(1).Str("N").I32(1).Str("n").U8(4).Str("N").I32(2).I32(2);
    // Each record creates object -i with the class layout of object 1, and stands as the value of
    // "n" in the object before it. No object is complete yet, so all of them stay open at once.
    for (int i = 1; i <= kDepth; ++i) b.U8(1).I32(-i).I32(1);
    // This one null fills the innermost member and so completes every open level, after which the
    // end record is allowed.
    b.U8(10).End();
    auto graph = Read(b.bytes());
    ASSERT_TRUE(graph.ok()) << graph.error().ToString();
    // The root plus one object for each pass of the loop.
    EXPECT_EQ(graph->objects.size(), static_cast<size_t>(kDepth + 1));
    auto bytes = Write(graph.value());
    ASSERT_TRUE(bytes.ok()) << bytes.error().ToString();
    auto again = Read(bytes.value());
    ASSERT_TRUE(again.ok()) << again.error().ToString();
    EXPECT_EQ(again->objects.size(), static_cast<size_t>(kDepth + 1));
}

// ---------------------------------------------------------------------------------------------
// Hostile input: each stream is refused with a message saying what and where.

struct Hostile {
    // Label printed when a case fails.
    const char* name;
    // Most cases take b.size() just before adding the offending bytes. Where the fault lies inside
    // the header the offset is a fixed number: the unknown version is at 9, after one tag byte and
    // two 4-byte ids.
    std::function<size_t(Builder&)> build;  // returns the offset the error must name
    // A part of the expected error text; the full message may say more around it.
    const char* message;
};

// The header takes 17 bytes and this library record 9, so the next record starts at byte 26, the
// position the duplicate-id case expects in its message. Returns the same builder so that a case
// can go on chaining.
Builder& ValidPrefix(Builder& b) { return b.Header(1).Library(2, "Lib"); }

const Hostile kHostile[] = {
    {"empty", [](Builder&) { return size_t{0}; }, "ends inside the stream header"},
    {"not a stream", [](Builder& b) { b.U8(5).I32(1); return size_t{0}; }, "does not start with a SerializedStreamHeader"},
    {"unknown version", [](Builder& b) { b.U8(0).I32(1).I32(-1).I32(2).I32(0); return size_t{9}; }, "unsupported format version 2.0"},
    {"string longer than the stream",
     [](Builder& b) { b.Header().U8(12).I32(2); size_t at = b.size(); b.Raw(Hex("ffffffff07 41")); return at; },
     "declares 2147483647 bytes but only 1 remain"},
    {"string length beyond 31 bits",
     [](Builder& b) { b.Header().U8(12).I32(2); size_t at = b.size(); b.Raw(Hex("ffffffff0f")); return at; }, "does not fit 31 bits"},
    {"huge member count",
     [](Builder& b) { ValidPrefix(b); size_t at = b.size(); b.U8(5).I32(1).Str("C").I32(0x7fffffff); return at; },
     "declares 2147483647 members"},
    {"huge primitive array",
     [](Builder& b) { b.Header(); size_t at = b.size(); b.U8(15).I32(1).I32(0x7fffffff).U8(8).I32(0); return at; },
     "needs 8589934588 bytes"},
    {"null run claiming two billion slots",
     [](Builder& b) { b.Header(); size_t at = b.size(); b.U8(16).I32(1).I32(0x7fffffff).U8(14).I32(0x7fffffff).End(); return at; },
     "more than 1048576 objects, members and array elements"},
    {"null run past the end of its array",
     [](Builder& b) { b.Header().U8(16).I32(1).I32(2); size_t at = b.size(); b.U8(13).U8(3).End(); return at; },
     "a run of 3 nulls where object 1 has 2 slots left"},
    {"duplicate object id",
     [](Builder& b) { ValidPrefix(b).IntClass(1, "C", {"a"}).I32(7); size_t at = b.size(); b.IntClass(1, "D", {"b"}).I32(8).End(); return at; },
     "object id 1 is defined twice (first at byte 26)"},
    {"dangling reference",
     [](Builder& b) { ValidPrefix(b).U8(5).I32(1).Str("C").I32(1).Str("r").U8(2).I32(2); size_t at = b.size(); b.U8(9).I32(99).End(); return at; },
     "the reference to object 99 never resolves"},
    {"reference at the top level", [](Builder& b) { b.Header(); size_t at = b.size(); b.U8(9).I32(1); return at; },
     "MemberReference (9) cannot stand at the top level"},
    {"array as a member value",
     [](Builder& b) { ValidPrefix(b).U8(5).I32(1).Str("C").I32(1).Str("r").U8(2).I32(2); size_t at = b.size(); b.U8(15).I32(3).I32(0).U8(8).End(); return at; },
     "cannot stand as a member value"},
    {"remoting call", [](Builder& b) { b.Header(); size_t at = b.size(); b.U8(21).I32(0); return at; }, "remoting records (MethodCall (21))"},
    {"unknown record type", [](Builder& b) { b.Header(); size_t at = b.size(); b.U8(0x30); return at; }, "record unknown (48)"},
    {"jagged array", [](Builder& b) { b.Header().U8(7).I32(1); size_t at = b.size(); b.U8(1).I32(1); return at; }, "BinaryArray of kind Jagged (1)"},
    {"metadata of an unread object", [](Builder& b) { b.Header(); size_t at = b.size(); b.U8(1).I32(2).I32(5); return at; },
     "refers to the class of object 5, which has not been read"},
    {"library used before it is defined",
     [](Builder& b) { b.Header().U8(5).I32(1).Str("C").I32(0); size_t at = b.size(); b.I32(3).End(); return at; },
     "library 3 is used before it is defined"},
    {"bytes after the end",
     [](Builder& b) { ValidPrefix(b).IntClass(1, "C", {"a"}).I32(7).End(); size_t at = b.size(); b.U8(0); return at; },
     "1 bytes follow the MessageEnd record"},
    {"no MessageEnd", [](Builder& b) { ValidPrefix(b).IntClass(1, "C", {"a"}).I32(7); return b.size(); },
     "ends without a MessageEnd record"},
    {"message ends inside an object",
     [](Builder& b) { ValidPrefix(b).U8(5).I32(1).Str("C").I32(1).Str("r").U8(2).I32(2); size_t at = b.size(); b.End(); return at; },
     "the message ends while object 1 still expects 1 values"},
    {"boolean that is neither 0 nor 1",
     [](Builder& b) { ValidPrefix(b).U8(5).I32(1).Str("C").I32(1).Str("f").U8(0).U8(1).I32(2); size_t at = b.size(); b.U8(2).End(); return at; },
     "a Boolean holds 2"},
    {"class without member types",
     [](Builder& b) { ValidPrefix(b); size_t at = b.size(); b.U8(3).I32(1).Str("C").I32(1).Str("zz").I32(2).I32(0).End(); return at; },
     "class 'C' carries no member types"},
    {"root never defined", [](Builder& b) { b.Header(5).Library(2).IntClass(1, "C", {"a"}).I32(7).End(); return size_t{1}; },
     "the root object 5 is never defined"},
    {"name that is not UTF-8",
     [](Builder& b) { b.Header().U8(12).I32(2).U8(2); size_t at = b.size(); b.U8(0xC3).U8(0x28); return at; }, "is not valid UTF-8"},
    {"object id 0", [](Builder& b) { ValidPrefix(b); size_t at = b.size(); b.IntClass(0, "C", {"a"}).I32(7).End(); return at; },
     "object id 0 is not valid"},
    {"member declared twice",
     [](Builder& b) { ValidPrefix(b).U8(5).I32(1).Str("C").I32(2).Str("a"); size_t at = b.size(); b.Str("a").U8(0).U8(0).U8(8).U8(8).I32(2); return at; },
     "declares member 'a' twice"},
    {"second header", [](Builder& b) { b.Header(); size_t at = b.size(); b.Header(); return at; }, "a second stream header"},
    {"negative array length", [](Builder& b) { b.Header().U8(16).I32(1); size_t at = b.size(); b.I32(-1); return at; }, "is negative (-1)"},
};

TEST(ReaderHostile, EachStreamIsRefusedWithWhatAndWhere) {
    for (const Hostile& h : kHostile) {
        Builder b;
        // Has to run before b.bytes() is read, since it fills the builder as well as giving the
        // expected offset.
        size_t offset = h.build(b);
        auto graph = Read(b.bytes());
        // Stops at the first stream that is accepted, because the checks below need an error to
        // look at.
        ASSERT_FALSE(graph.ok()) << h.name;
        EXPECT_NE(graph.error().message.find(h.message), std::string::npos) << h.name << ": " << graph.error().message;
        EXPECT_EQ(graph.error().offset, offset) << h.name << ": " << graph.error().ToString();
    }
}

// Tries each proper prefix, from zero bytes up to one byte short of the whole. Even the longest
// lacks the end of the message, so none may be accepted.
TEST(ReaderHostile, EveryTruncationOfASaveFailsAtOrBeforeItsEnd) {
    std::vector<uint8_t> bytes = save::SaveCodec().Encode(save_samples::MidGame());
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::span<const uint8_t> prefix(bytes.data(), length);
        auto graph = Read(prefix, WithSaveTypes());
        ASSERT_FALSE(graph.ok()) << "a prefix of " << length << " bytes was accepted";
        // Equality is allowed because an error may point at the very end of the input, where the
        // next byte was expected.
        EXPECT_LE(graph.error().offset, length) << graph.error().ToString();
        EXPECT_FALSE(graph.error().message.empty());
    }
}

// Changes one byte at a time and runs the full Decode, so a stream the reader still accepts goes
// on to the mapping.
TEST(ReaderHostile, CorruptedBytesNeverCrashTheReaderOrTheMapping) {
    std::vector<uint8_t> bytes = save::SaveCodec().Encode(save_samples::MidGame());
    size_t refused = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A replacement can equal the byte already there, for example 0x00 over 0x00, and then the
        // save is unchanged and may decode normally.
        for (uint8_t replacement : {uint8_t{0x00}, uint8_t{0x7f}, uint8_t{0xff}, static_cast<uint8_t>(bytes[i] ^ 0x01)}) {
            std::vector<uint8_t> corrupt = bytes;
            corrupt[i] = replacement;
            auto decoded = save::SaveCodec().Decode(corrupt);
            // Success is not a failure of the test: a changed byte inside a number can still give
            // a well-formed save with another value.
            if (!decoded.ok()) {
                ++refused;
                EXPECT_LE(decoded.error().offset, corrupt.size()) << decoded.error().ToString();
            }
        }
    }
    // There are four trials per byte, so more than a quarter must be refused: for 1000 bytes, at
    // least 1001 of 4000.
    EXPECT_GT(refused, bytes.size());  // most corruptions are caught, not silently read
}

}  // namespace
