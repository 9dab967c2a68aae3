// The MS-NRBF reader: an iterative parser with an explicit stack of objects being filled.
#include "nrbf/Reader.h"

#include <bit>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "nrbf/Format.h"

namespace nrbf {

// Turns an MS-NRBF byte stream into a Graph of objects, or into the first error with its byte
// offset. Read hands the bytes to a Parser, which checks the header, reads the records and then
// checks that references and the root exist. An object is registered before its values are read; a
// frame on stack_ tracks what is still to fill, so nesting costs heap entries, not recursion. The
// reading methods share the cursor pos_ and return false only after Fail has stored an error.
// Libraries and class layouts must precede their use, while object references may point forward.
const char* ToString(RecordType type) {
    switch (type) {
    case RecordType::SerializedStreamHeader: return "SerializedStreamHeader";
    case RecordType::ClassWithId: return "ClassWithId";
    case RecordType::SystemClassWithMembers: return "SystemClassWithMembers";
    case RecordType::ClassWithMembers: return "ClassWithMembers";
    case RecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
    case RecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
    case RecordType::BinaryObjectString: return "BinaryObjectString";
    case RecordType::BinaryArray: return "BinaryArray";
    case RecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
    case RecordType::MemberReference: return "MemberReference";
    case RecordType::ObjectNull: return "ObjectNull";
    case RecordType::MessageEnd: return "MessageEnd";
    case RecordType::BinaryLibrary: return "BinaryLibrary";
    case RecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
    case RecordType::ObjectNullMultiple: return "ObjectNullMultiple";
    case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
    case RecordType::ArraySingleObject: return "ArraySingleObject";
    case RecordType::ArraySingleString: return "ArraySingleString";
    case RecordType::MethodCall: return "MethodCall";
    case RecordType::MethodReturn: return "MethodReturn";
    }
    // Reached for a code cast from the stream that matches no case, so callers can name a record
    // before knowing that it is valid.
    return "unknown";
}

namespace {

// Takes the raw byte because error messages must also cover codes outside the enum: 99 gives
// "unknown (99)".
std::string RecordName(std::uint8_t code) {
    std::string name = ToString(static_cast<RecordType>(code));
    return name + " (" + std::to_string(code) + ")";
}

// Code 4 is a gap inside the range 1 to 18. Null and String pass here and are turned away by
// ReadRawPrimitiveCode.
bool IsValidPrimitiveCode(std::uint8_t code) { return code >= 1 && code <= 18 && code != 4; }

// Size in bytes of a fixed-size raw primitive, 0 for the variable-size ones (Char, Decimal).
std::size_t FixedSize(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    // A zero must not be used as a byte count. ReadArray replaces it with 1, the least a Char or
    // Decimal can take.
    default: return 0;
    }
}

// Length of the UTF-8 sequence that starts with this byte, 0 for a byte that cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // The shifted lead byte is compared with its marker bits: 110 for two bytes, 1110 for three,
    // 11110 for four. Continuation bytes, 0x80 to 0xBF, match none of these and give 0.
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 0;
}

// Decodes one well-formed UTF-8 sequence (no overlong forms, no surrogates) at s[i].
bool DecodeUtf8(std::string_view s, std::size_t& i, char32_t& out) {
    // The caller must ensure i < s.size(). Both i and out change only on success.
    auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = SequenceLength(lead);
    if (length == 0 || length > s.size() - i) return false;
    // The mask strips the length marker from the lead byte: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. For C3 A9 this leaves 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
    std::uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point that needs each length, indexed by length. C0 80 decodes to 0, below the
    // 0x80 needed for two bytes, so it is refused as overlong. Lead bytes F5 to F7 pass
    // SequenceLength but end above 0x10FFFF and fail in the same test.
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += length;
    out = cp;
    return true;
}

// An empty string is valid. DecodeUtf8 moves i past the sequence itself, so the loop header has no
// increment.
bool ValidUtf8(std::string_view s) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;  // type and member names are ASCII: skip the decoding for them
        } else if (!DecodeUtf8(s, i, cp)) {
            return false;
        }
    }
    return true;
}

// Holds the state of a single parse. Run moves the graph out, so a Parser cannot be run twice, and
// it keeps only a view of the bytes and a reference to the options, both of which must outlive it.
class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, const ReadOptions& options) : bytes_(bytes), options_(options) {}

    Result<Graph> Run() {
        // The short circuit stops at the first failing stage. Dereferencing error_ relies on the
        // rule that false is returned only after Fail; a new early return without it would read an
        // empty optional.
        if (!ReadHeader() || !ReadRecords() || !Resolve()) return *error_;
        return std::move(graph_);
    }

private:
    // One object whose member values or elements are still being read.
    struct Frame {
        // Points into the body of an Object stored in graph_.objects, so that container must not
        // move its elements when more objects are added while this frame is open.
        std::vector<Value>* values = nullptr;
        // Final size of *values. The frame is finished when the vector reaches it, so no separate
        // index is kept.
        std::size_t count = 0;
        // Used only to name the object in error messages.
        std::int32_t id = 0;
        std::shared_ptr<const ClassInfo> info;  // set for class records
        TypeInfo element;                       // for arrays
    };
    struct PendingRef {
        // Target id and the start of the referring record, kept so that Resolve can report where a
        // dangling reference stands after the cursor has moved on.
        std::int32_t id;
        std::size_t offset;
    };

    std::span<const std::uint8_t> bytes_;
    const ReadOptions& options_;
    // Never passes bytes_.size(), because the methods that advance it check the remaining length
    // first. Remaining() depends on this, since its unsigned subtraction would wrap otherwise.
    std::size_t pos_ = 0;
    std::optional<Error> error_;
    Graph graph_;
    std::map<std::int32_t, std::string> libraries_;
    // Class layouts keyed by the id of an object that has that layout. Shared pointers let many
    // objects and frames use one ClassInfo.
    std::map<std::int32_t, std::shared_ptr<const ClassInfo>> metadata_;
    std::vector<PendingRef> refs_;
    std::vector<Frame> stack_;
    // Total claimed so far for objects, members and array elements; it stays at or below
    // options_.maxSlots.
    std::size_t slots_ = 0;

    std::size_t Remaining() const { return bytes_.size() - pos_; }

    bool Fail(std::size_t offset, std::string message) {
        // The first error wins, so a later and less exact message cannot replace it. Returning
        // false lets callers write return Fail(...).
        if (!error_) error_ = Error{std::move(message), offset};
        return false;
    }

    bool Need(std::size_t n, const char* what) {
        // Compares against the bytes left and does not compute pos_ + n, which could overflow for
        // a huge n.
        if (Remaining() >= n) return true;
        return Fail(pos_, std::string("the stream ends inside ") + what + ": " + std::to_string(n) +
                              " bytes needed, " + std::to_string(Remaining()) + " left");
    }

    template <class T>
    bool ReadRaw(T& out, const char* what) {
        if (!Need(sizeof(T), what)) return false;
        // Going through a byte buffer avoids an unaligned read from the stream. The format is
        // little-endian, so 01 02 00 00 is 513 as an Int32, and a big-endian machine has to
        // reverse the bytes first.
        std::uint8_t buf[sizeof(T)];
        std::memcpy(buf, bytes_.data() + pos_, sizeof(T));
        if constexpr (std::endian::native == std::endian::big) {
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(buf[i], buf[sizeof(T) - 1 - i]);
        }
        std::memcpy(&out, buf, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }

    bool ReadByte(std::uint8_t& out, const char* what) { return ReadRaw(out, what); }
    bool ReadInt32(std::int32_t& out, const char* what) { return ReadRaw(out, what); }

    bool ReadCount(std::int32_t& out, const char* what) {
        // Remembers the start of the field, since ReadInt32 has already moved the cursor when the
        // sign is tested. Callers rely on the result being zero or more when they cast it to
        // std::size_t.
        std::size_t at = pos_;
        if (!ReadInt32(out, what)) return false;
        if (out < 0) return Fail(at, std::string(what) + " is negative (" + std::to_string(out) + ")");
        return true;
    }

    bool ReadString(std::string& out, const char* what) {
        std::size_t at = pos_;
        std::uint32_t length = 0;
        // The length prefix holds seven bits per byte, lowest group first, with the top bit
        // meaning that more follow. AC 02 gives 0x2C + (2 << 7) = 300.
        for (int i = 0;; ++i) {
            std::uint8_t b = 0;
            if (!ReadByte(b, what)) return false;
            // The fifth byte may only supply bits 28 to 30, so its value must be below 8. This
            // also refuses a set continuation bit, which ends the loop after five bytes at the
            // latest.
            if (i == 4 && (b & 0xF8) != 0) return Fail(at, std::string("the length of ") + what + " does not fit 31 bits");
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        // Must come before the copy: it keeps the read inside the buffer and avoids a large
        // allocation for a length the stream cannot satisfy.
        if (length > Remaining()) {
            return Fail(at, std::string(what) + " declares " + std::to_string(length) + " bytes but only " +
                                std::to_string(Remaining()) + " remain");
        }
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        // Text is checked here once, so names and strings stored in the graph are valid UTF-8. The
        // cursor still stands at the first text byte, which becomes the reported offset.
        if (!ValidUtf8(out)) return Fail(pos_, std::string(what) + " is not valid UTF-8");
        pos_ += length;
        return true;
    }

    bool ReadPrimitiveCode(PrimitiveType& out, const char* what) {
        std::size_t at = pos_;
        std::uint8_t code = 0;
        if (!ReadByte(code, what)) return false;
        if (!IsValidPrimitiveCode(code)) return Fail(at, "unknown primitive type " + std::to_string(code) + " in " + what);
        out = static_cast<PrimitiveType>(code);
        return true;
    }

    // A primitive type whose values are stored raw (no Null, no String).
    bool ReadRawPrimitiveCode(PrimitiveType& out, const char* what) {
        // Needed because ReadPrimitiveCode advances past the code before the Null and String test
        // can fail.
        std::size_t at = pos_;
        if (!ReadPrimitiveCode(out, what)) return false;
        if (out == PrimitiveType::Null || out == PrimitiveType::String) {
            return Fail(at, std::string("primitive type ") + ToString(out) + " cannot hold a raw value (" + what + ")");
        }
        return true;
    }

    bool ReadChar(Char& out) {
        std::size_t at = pos_;
        // The lead byte is looked at without being consumed, so one byte must be known to exist
        // first. The second Need covers the full sequence once its length is known.
        if (!Need(1, "a Char")) return false;
        std::size_t length = SequenceLength(bytes_[pos_]);
        if (length == 0) return Fail(at, "a Char is not valid UTF-8");
        if (!Need(length, "a Char")) return false;
        std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        std::size_t i = 0;
        if (!DecodeUtf8(s, i, out.code)) return Fail(at, "a Char is not valid UTF-8");
        pos_ += length;
        return true;
    }

    bool ReadPrimitive(PrimitiveType type, Value& out) {
        // Start of the value, for errors found after the cursor has moved, such as a Boolean byte
        // of 2.
        std::size_t at = pos_;
        switch (type) {
        case PrimitiveType::Boolean: {
            std::uint8_t b = 0;
            if (!ReadByte(b, "a Boolean")) return false;
            if (b > 1) return Fail(at, "a Boolean holds " + std::to_string(b) + ", neither 0 nor 1");
            out = b == 1;
            return true;
        }
        case PrimitiveType::Byte: { std::uint8_t v; if (!ReadRaw(v, "a Byte")) return false; out = v; return true; }
        case PrimitiveType::SByte: { std::int8_t v; if (!ReadRaw(v, "an SByte")) return false; out = v; return true; }
        case PrimitiveType::Int16: { std::int16_t v; if (!ReadRaw(v, "an Int16")) return false; out = v; return true; }
        case PrimitiveType::UInt16: { std::uint16_t v; if (!ReadRaw(v, "a UInt16")) return false; out = v; return true; }
        case PrimitiveType::Int32: { std::int32_t v; if (!ReadRaw(v, "an Int32")) return false; out = v; return true; }
        case PrimitiveType::UInt32: { std::uint32_t v; if (!ReadRaw(v, "a UInt32")) return false; out = v; return true; }
        case PrimitiveType::Int64: { std::int64_t v; if (!ReadRaw(v, "an Int64")) return false; out = v; return true; }
        case PrimitiveType::UInt64: { std::uint64_t v; if (!ReadRaw(v, "a UInt64")) return false; out = v; return true; }
        case PrimitiveType::Single: { float v; if (!ReadRaw(v, "a Single")) return false; out = v; return true; }
        case PrimitiveType::Double: { double v; if (!ReadRaw(v, "a Double")) return false; out = v; return true; }
        case PrimitiveType::TimeSpan: { std::int64_t v; if (!ReadRaw(v, "a TimeSpan")) return false; out = TimeSpan{v}; return true; }
        case PrimitiveType::DateTime: { std::uint64_t v; if (!ReadRaw(v, "a DateTime")) return false; out = DateTime{v}; return true; }
        case PrimitiveType::Char: { Char c; if (!ReadChar(c)) return false; out = c; return true; }
        case PrimitiveType::Decimal: {
            Decimal d;
            if (!ReadString(d.text, "a Decimal")) return false;
            // A Decimal is stored as text and is not converted. Empty text fails, and so does a
            // character outside digits, signs, point and exponent: 1.5E3 passes while 1,5 does
            // not.
            bool ok = !d.text.empty();
            for (char c : d.text) ok = ok && ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'E' || c == 'e');
            if (!ok) return Fail(at, "a Decimal holds \"" + d.text + "\", which is not a number");
            out = std::move(d);
            return true;
        }
        // The two cases are listed without a default so that they share the error below. Codes
        // taken from the stream were already filtered by ReadRawPrimitiveCode.
        case PrimitiveType::Null:
        case PrimitiveType::String: break;
        }
        return Fail(at, std::string("primitive type ") + ToString(type) + " cannot hold a raw value");
    }

    bool ReadTypeInfo(BinaryType kind, TypeInfo& out) {
        // Reads only the extra data that belongs to the kind. Kinds without any, such as String or
        // Object, consume no bytes and are complete after this line.
        out = TypeInfo::Of(kind);
        switch (kind) {
        case BinaryType::Primitive: return ReadRawPrimitiveCode(out.primitive, "a member's primitive type");
        case BinaryType::PrimitiveArray: return ReadRawPrimitiveCode(out.primitive, "a primitive array type");
        case BinaryType::SystemClass: return ReadString(out.className, "a system class name");
        case BinaryType::Class: {
            if (!ReadString(out.className, "a class name")) return false;
            // Only Class carries a library id; a SystemClass has just its name. The library must
            // already be in libraries_.
            return ReadLibraryId(out.library);
        }
        default: return true;
        }
    }

    bool ReadBinaryType(BinaryType& out) {
        std::size_t at = pos_;
        std::uint8_t code = 0;
        if (!ReadByte(code, "a member type")) return false;
        // The range check has to precede the cast, so that ReadTypeInfo is never given a kind
        // above 7.
        if (code > 7) return Fail(at, "unknown member type " + std::to_string(code));
        out = static_cast<BinaryType>(code);
        return true;
    }

    bool ReadLibraryId(std::string& name) {
        std::size_t at = pos_;
        std::int32_t id = 0;
        if (!ReadInt32(id, "a library id")) return false;
        auto it = libraries_.find(id);
        if (it == libraries_.end()) return Fail(at, "library " + std::to_string(id) + " is used before it is defined");
        name = it->second;
        return true;
    }

    // The record code has already been consumed; start is its offset. Both ReadRecords and FillTop
    // call this, because a library may also be declared in the middle of an object.
    bool ReadLibrary(std::size_t start) {
        std::int32_t id = 0;
        std::string name;
        if (!ReadInt32(id, "a BinaryLibrary") || !ReadString(name, "a library name")) return false;
        if (name.empty()) return Fail(start, "library " + std::to_string(id) + " has an empty name");
        // emplace leaves an existing entry alone and reports it, so a repeated id is an error even
        // when the name is the same.
        if (!libraries_.emplace(id, std::move(name)).second) return Fail(start, "library id " + std::to_string(id) + " is defined twice");
        return true;
    }

    // Adds a new object under `id`; the body is filled by the caller.
    Object* NewObject(std::int32_t id, std::size_t start) {
        // Negative ids are accepted; only 0 is refused. A null return means that Fail has already
        // been called.
        if (id == 0) {
            Fail(start, "object id 0 is not valid");
            return nullptr;
        }
        // The object itself costs one slot, on top of those its members or elements claim later.
        if (!ClaimSlots(1, start)) return nullptr;
        // try_emplace does not overwrite, so on a duplicate id the first object is still there to
        // supply its offset for the message.
        auto [it, inserted] = graph_.objects.try_emplace(id);
        if (!inserted) {
            Fail(start, "object id " + std::to_string(id) + " is defined twice (first at byte " +
                            std::to_string(it->second.offset) + ")");
            return nullptr;
        }
        it->second.offset = start;
        return &it->second;
    }

    bool ClaimSlots(std::size_t count, std::size_t start) {
        // Written as a subtraction because slots_ + count could overflow. It cannot wrap, since
        // slots_ never exceeds maxSlots: with a limit of 100 and 90 used, 10 more pass and 11
        // fail.
        if (count > options_.maxSlots - slots_) {
            return Fail(start, "the stream declares more than " + std::to_string(options_.maxSlots) +
                                   " objects, members and array elements in all");
        }
        slots_ += count;
        return true;
    }

    void Push(Frame frame) {
        // An object with nothing to read never gets a frame. This keeps an open slot in the top
        // frame, which FillTop needs when it indexes the member types.
        if (frame.count > 0) stack_.push_back(std::move(frame));
    }

    // Any class record (ids 1 to 5). `nested` is true when it stands as a member value.
    bool ReadClass(RecordType type, std::size_t start, bool nested, std::int32_t& id) {
        std::shared_ptr<const ClassInfo> info;
        // ClassWithId carries no layout of its own, only the id of an earlier object whose
        // ClassInfo it shares. The other four records bring a new layout.
        if (type == RecordType::ClassWithId) {
            std::int32_t metadataId = 0;
            if (!ReadInt32(id, "a ClassWithId") || !ReadInt32(metadataId, "a ClassWithId")) return false;
            auto it = metadata_.find(metadataId);
            if (it == metadata_.end()) {
                return Fail(start, "ClassWithId " + std::to_string(id) + " refers to the class of object " +
                                       std::to_string(metadataId) + ", which has not been read");
            }
            info = it->second;
        } else {
            auto made = std::make_shared<ClassInfo>();
            std::int32_t count = 0;
            if (!ReadInt32(id, "a class record") || !ReadString(made->name, "a class name") ||
                !ReadCount(count, "a member count"))
                return false;
            // Every member name takes at least one byte, so a count beyond the rest is a lie.
            if (static_cast<std::size_t>(count) > Remaining()) {
                return Fail(start, "class '" + made->name + "' declares " + std::to_string(count) +
                                       " members but only " + std::to_string(Remaining()) + " bytes remain");
            }
            // Sized in full before the loop because seen holds views into these strings. Growing
            // the vector later could move the strings and leave the views dangling.
            made->memberNames.resize(static_cast<std::size_t>(count));
            std::set<std::string_view> seen;
            for (auto& name : made->memberNames) {
                std::size_t at = pos_;
                if (!ReadString(name, "a member name")) return false;
                if (!seen.insert(name).second) return Fail(at, "class '" + made->name + "' declares member '" + name + "' twice");
            }
            made->typed = type == RecordType::ClassWithMembersAndTypes || type == RecordType::SystemClassWithMembersAndTypes;
            if (made->typed) {
                // The stream stores all kind bytes first and the extra data after them, hence two
                // passes. For Primitive, String and Class members it holds three kind bytes, then
                // a primitive code, then a class name with library id.
                std::vector<BinaryType> kinds(made->memberNames.size());
                for (auto& kind : kinds) {
                    if (!ReadBinaryType(kind)) return false;
                }
                made->memberTypes.resize(kinds.size());
                for (std::size_t i = 0; i < kinds.size(); ++i) {
                    if (!ReadTypeInfo(kinds[i], made->memberTypes[i])) return false;
                }
            }
            // The library id comes after the type data, so this step cannot move up. The two
            // System records have none and leave library at its default.
            if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
                if (!ReadLibraryId(made->library)) return false;
            }
            if (!made->typed) {
                // Without types in the stream, the reader cannot tell a raw primitive from a
                // record byte. The callback must supply one type per member; no callback, no
                // answer or a different count is an error.
                std::optional<std::vector<TypeInfo>> types;
                if (options_.untypedMembers) types = options_.untypedMembers(made->name, made->memberNames);
                if (!types || types->size() != made->memberNames.size()) {
                    return Fail(start, "class '" + made->name + "' carries no member types and its members are not known");
                }
                made->memberTypes = std::move(*types);
            }
            info = std::move(made);
        }
        Object* object = NewObject(id, start);
        // Members are claimed before values is reserved, so the limit also bounds that allocation.
        // This matters for ClassWithId, where a few bytes can name a layout with many members.
        if (!object || !ClaimSlots(info->memberNames.size(), start)) return false;
        // Registered before the members are read, so a nested ClassWithId can already use this
        // layout, as in a list node that holds another node. Objects made from ClassWithId are
        // registered as well, so later records may name either id.
        metadata_[id] = info;
        ClassObject& body = object->body.emplace<ClassObject>();
        body.info = info;
        // Both conditions are needed: a negative id marks a value type only when the record stands
        // as a member value or element, not at the top level.
        body.valueType = nested && id < 0;
        body.values.reserve(info->memberNames.size());
        Frame frame;
        frame.values = &body.values;
        frame.count = info->memberNames.size();
        frame.id = id;
        // Moved last, because the lines above still read the member count through info.
        frame.info = std::move(info);
        Push(std::move(frame));
        return true;
    }

    // Strings are objects with their own id. No frame is pushed, since the text is complete once
    // read, and id is handed back so that FillTop can store a reference to it.
    bool ReadStringObject(std::size_t start, std::int32_t& id) {
        std::string text;
        if (!ReadInt32(id, "a BinaryObjectString") || !ReadString(text, "a string")) return false;
        Object* object = NewObject(id, start);
        if (!object) return false;
        object->body = StringObject{std::move(text)};
        return true;
    }

    bool ReadArray(RecordType type, std::size_t start) {
        std::int32_t id = 0;
        std::int32_t length = 0;
        TypeInfo element;
        ArrayRecord record = ArrayRecord::Binary;
        if (!ReadInt32(id, "an array record")) return false;
        switch (type) {
        case RecordType::BinaryArray: {
            std::uint8_t kind = 0;
            std::int32_t rank = 0;
            std::size_t at = pos_;
            if (!ReadByte(kind, "a BinaryArray")) return false;
            // Tested before the rank is read, because the other kinds lay out the following fields
            // differently. The name lookup is guarded by kind < 6.
            if (kind != static_cast<std::uint8_t>(BinaryArrayKind::Single)) {
                static constexpr const char* kNames[] = {"Single", "Jagged", "Rectangular", "SingleOffset", "JaggedOffset", "RectangularOffset"};
                std::string name = kind < 6 ? kNames[kind] : "unknown";
                return Fail(at, "BinaryArray of kind " + name + " (" + std::to_string(kind) + ") is not supported; only single-dimension arrays are");
            }
            at = pos_;
            if (!ReadInt32(rank, "a BinaryArray")) return false;
            if (rank != 1) return Fail(at, "a single-dimension BinaryArray has rank " + std::to_string(rank));
            if (!ReadCount(length, "an array length")) return false;
            BinaryType kindOfElement{};
            if (!ReadBinaryType(kindOfElement) || !ReadTypeInfo(kindOfElement, element)) return false;
            record = ArrayRecord::Binary;
            break;
        }
        case RecordType::ArraySinglePrimitive:
            if (!ReadCount(length, "an array length")) return false;
            // Int32 is only a placeholder that makes element.kind Primitive; the next line
            // overwrites it with the type from the stream.
            element = TypeInfo::Of(PrimitiveType::Int32);
            if (!ReadRawPrimitiveCode(element.primitive, "an ArraySinglePrimitive")) return false;
            record = ArrayRecord::SinglePrimitive;
            break;
        case RecordType::ArraySingleObject:
            if (!ReadCount(length, "an array length")) return false;
            element = TypeInfo::Of(BinaryType::Object);
            record = ArrayRecord::SingleObject;
            break;
        // Stands for ArraySingleString, as ReadRecords passes only the four array records.
        default:
            if (!ReadCount(length, "an array length")) return false;
            element = TypeInfo::Of(BinaryType::String);
            record = ArrayRecord::SingleString;
            break;
        }
        auto count = static_cast<std::size_t>(length);
        // Raw elements cannot be shortened by null runs, so the minimum size is known in advance:
        // 1000 Int32 values need 4000 bytes. Other elements skip this test because one record can
        // fill many of them.
        if (element.kind == BinaryType::Primitive) {
            std::size_t size = FixedSize(element.primitive);
            std::size_t least = count * (size == 0 ? 1 : size);
            if (least > Remaining()) {
                return Fail(start, "an array of " + std::to_string(count) + " " + ToString(element.primitive) +
                                       " values needs " + std::to_string(least) + " bytes but only " +
                                       std::to_string(Remaining()) + " remain");
            }
        }
        Object* object = NewObject(id, start);
        // This bounds arrays of non-primitive elements, whose declared length may rightly exceed
        // the bytes left.
        if (!object || !ClaimSlots(count, start)) return false;
        ArrayObject& body = object->body.emplace<ArrayObject>();
        body.record = record;
        // Copied here, since the frame takes the original by move further down.
        body.element = element;
        // Null runs let a short stream fill a long array, so reserve no more than the bytes left.
        body.items.reserve(std::min(count, Remaining()));
        // The items are not read here. ReadRecords sees the new frame and calls FillTop until
        // count items are present; an empty array is complete at once.
        Frame frame;
        frame.values = &body.items;
        frame.count = count;
        frame.id = id;
        frame.element = std::move(element);
        Push(std::move(frame));
        return true;
    }

    bool ReadHeader() {
        std::uint8_t code = 0;
        if (!ReadByte(code, "the stream header")) return false;
        if (code != 0) return Fail(0, "the stream does not start with a SerializedStreamHeader but with " + RecordName(code));
        std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
        if (!ReadInt32(rootId, "the stream header") || !ReadInt32(headerId, "the stream header") ||
            !ReadInt32(major, "the stream header") || !ReadInt32(minor, "the stream header"))
            return false;
        // The reported offset 9 is where the major version starts: one code byte, then four bytes
        // each for the root id and the header id.
        if (major != 1 || minor != 0) {
            return Fail(9, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        }
        // Only stored for now, as the root object has not been read yet; Resolve checks that it
        // exists.
        graph_.rootId = rootId;
        return true;
    }

    // Reads the next value of the innermost object being filled.
    bool FillTop() {
        // This reference is valid only until something is pushed on stack_, which may reallocate.
        // The class branch below therefore copies what it needs before calling ReadClass.
        Frame& frame = stack_.back();
        // The number of values already read is the index of the next member. It is in range
        // because finished frames are popped at once. Array elements share one type.
        const TypeInfo& type = frame.info ? frame.info->memberTypes[frame.values->size()] : frame.element;
        // Primitives are stored raw, without a leading record code, so the declared type must be
        // tested before a byte is read. For other kinds the record code decides what follows.
        if (type.kind == BinaryType::Primitive) {
            Value value;
            if (!ReadPrimitive(type.primitive, value)) return false;
            frame.values->push_back(std::move(value));
            PopFinished();
            return true;
        }
        std::size_t start = pos_;
        std::uint8_t code = 0;
        if (!ReadByte(code, "a member value")) return false;
        auto record = static_cast<RecordType>(code);
        switch (record) {
        // A library record fills no slot, so it returns without PopFinished and the next call
        // tries the same slot again.
        case RecordType::BinaryLibrary: return ReadLibrary(start);
        case RecordType::ObjectNull: frame.values->push_back(Null{}); break;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
            std::int32_t run = 0;
            if (record == RecordType::ObjectNullMultiple256) {
                std::uint8_t small = 0;
                if (!ReadByte(small, "a null run")) return false;
                run = small;
            } else if (!ReadInt32(run, "a null run")) {
                return false;
            }
            std::size_t left = frame.count - frame.values->size();
            // Testing run < 1 first keeps a negative count from turning into a huge std::size_t.
            // With 5 slots and 2 filled, a run of 3 is accepted and a run of 4 is an error, so a
            // run cannot spill into the parent object.
            if (run < 1 || static_cast<std::size_t>(run) > left) {
                return Fail(start, "a run of " + std::to_string(run) + " nulls where object " + std::to_string(frame.id) +
                                       " has " + std::to_string(left) + " slots left");
            }
            frame.values->insert(frame.values->end(), static_cast<std::size_t>(run), Value{Null{}});
            break;
        }
        case RecordType::MemberReference: {
            std::int32_t id = 0;
            if (!ReadInt32(id, "a MemberReference")) return false;
            frame.values->push_back(ObjectRef{id});
            // The target may be defined later in the stream, so its existence is checked only
            // after the last record.
            refs_.push_back({id, start});
            break;
        }
        case RecordType::MemberPrimitiveTyped: {
            PrimitiveType p{};
            Value value;
            // This form carries its own type code, so a primitive can stand in a slot that is not
            // declared as one.
            if (!ReadRawPrimitiveCode(p, "a MemberPrimitiveTyped") || !ReadPrimitive(p, value)) return false;
            frame.values->push_back(std::move(value));
            break;
        }
        case RecordType::BinaryObjectString: {
            std::int32_t id = 0;
            if (!ReadStringObject(start, id)) return false;
            stack_.back().values->push_back(ObjectRef{id});
            break;
        }
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: {
            // The slot is taken before the nested object's frame goes on the stack.
            std::vector<Value>* values = frame.values;
            std::size_t index = values->size();
            // The placeholder is replaced once the nested id is known. Its slot already counts, so
            // if it was the last one, the parent is full while the nested object is still being
            // read; PopFinished later removes both.
            values->push_back(Null{});
            // A changed depth shows that ReadClass pushed a frame. In that case the new top is
            // still empty and must not be tested for completion yet.
            std::size_t depth = stack_.size();
            std::int32_t id = 0;
            if (!ReadClass(record, start, true, id)) return false;
            (*values)[index] = ObjectRef{id};
            if (stack_.size() == depth) PopFinished();  // the nested object had no members
            return true;
        }
        case RecordType::MessageEnd:
            return Fail(start, "the message ends while object " + std::to_string(frame.id) + " still expects " +
                                   std::to_string(frame.count - frame.values->size()) + " values");
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return Fail(start, "an array record (" + RecordName(code) + ") cannot stand as a member value");
        default:
            return Fail(start, "record " + RecordName(code) + " where a value of object " + std::to_string(frame.id) +
                                   " was expected");
        }
        PopFinished();
        return true;
    }

    // Loops because finishing an inner object can also complete its parents: when a last member is
    // itself an object, its final value closes both frames in one call.
    void PopFinished() {
        while (!stack_.empty() && stack_.back().values->size() == stack_.back().count) stack_.pop_back();
    }

    bool ReadRecords() {
        for (;;) {
            // Open objects come first: the next bytes belong to the top frame, and top-level
            // records are read only once nothing is left to fill.
            if (!stack_.empty()) {
                if (!FillTop()) return false;
                continue;
            }
            std::size_t start = pos_;
            std::uint8_t code = 0;
            // Tested apart from ReadByte so that a stream cut between records gets a message about
            // the missing MessageEnd.
            if (Remaining() == 0) return Fail(pos_, "the stream ends without a MessageEnd record");
            if (!ReadByte(code, "a record")) return false;
            auto record = static_cast<RecordType>(code);
            std::int32_t id = 0;
            switch (record) {
            case RecordType::BinaryLibrary:
                if (!ReadLibrary(start)) return false;
                break;
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                // A record with values returns with its frame on stack_, and the next turn of the
                // loop starts filling it. The id is not needed here, as no parent slot refers to
                // the object.
                if (!ReadClass(record, start, false, id)) return false;
                break;
            case RecordType::BinaryObjectString:
                if (!ReadStringObject(start, id)) return false;
                break;
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                if (!ReadArray(record, start)) return false;
                break;
            case RecordType::MessageEnd:
                // MessageEnd must be the last byte of the input; trailing data is an error. Inside
                // an open object the same record is refused by FillTop.
                if (Remaining() != 0) {
                    return Fail(pos_, std::to_string(Remaining()) + " bytes follow the MessageEnd record");
                }
                return true;
            case RecordType::MethodCall:
            case RecordType::MethodReturn:
                return Fail(start, "remoting records (" + RecordName(code) + ") are not supported in an object graph");
            case RecordType::SerializedStreamHeader:
                return Fail(start, "a second stream header");
            // Nulls, references and typed primitives also end here, because they are values and
            // need an object to hold them.
            default:
                return Fail(start, "record " + RecordName(code) + " cannot stand at the top level of the stream");
            }
        }
    }

    bool Resolve() {
        // Runs after the last record, when the set of ids is final, so forward and circular
        // references pass alike. Only existence is checked, and the references stay ids.
        for (const PendingRef& ref : refs_) {
            if (!graph_.objects.count(ref.id)) {
                return Fail(ref.offset, "the reference to object " + std::to_string(ref.id) + " never resolves");
            }
        }
        // Offset 1 is the root id field in the header, right after the record code.
        if (!graph_.objects.count(graph_.rootId)) {
            return Fail(1, "the root object " + std::to_string(graph_.rootId) + " is never defined");
        }
        return true;
    }
};

}  // namespace

Result<Graph> Read(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    // The Parser is a temporary that ends with this statement, so its borrowed view of bytes and
    // options does not outlive the call.
    return Parser(bytes, options).Run();
}

}  // namespace nrbf
