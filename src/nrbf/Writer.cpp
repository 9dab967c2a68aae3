// The MS-NRBF writer: a breadth-first queue of top-level objects and an explicit stack for
// value types nested inside them.
#include "nrbf/Writer.h"

#include <bit>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "nrbf/Format.h"

namespace nrbf {
namespace {

// Turns a graph into stream bytes, collected in out_ until the end. Run writes the header and then
// takes graph ids off queue_ one at a time: WriteTopLevel starts the object's record and, unless
// it is a string, pushes a Frame; Drain writes that frame's values and queues objects it meets for
// the first time. A graph id must be in ids_ before it is queued, because WriteTopLevel looks it
// up there. A step that fails stores its message in error_ and returns false up to Run, which
// returns the error and none of the bytes.
constexpr std::size_t kMaxCount = 0x7fffffff;  // counts and lengths are Int32 in the stream

// Good for one stream, since the counter, the ids and the output are not reset. It borrows the
// graph and the options, and frames and metadata_ point into the graph, so both must outlive Run
// and the graph must not change meanwhile.
class Emitter {
public:
    Emitter(const Graph& graph, const WriteOptions& options) : graph_(graph), options_(options) {}

    Result<std::vector<std::uint8_t>> Run() {
        const Object* root = graph_.Root();
        if (!root) return Error{"the root object " + std::to_string(graph_.rootId) + " is not in the graph"};
        // The root is numbered before anything else, so it gets id 1, which the header has to
        // name.
        std::int32_t rootId = NextId();
        ids_[graph_.rootId] = rootId;
        // The root counts as just referenced, so a first value that points back at it uses up no
        // id.
        lastReferenced_ = graph_.rootId;
        Byte(RecordType::SerializedStreamHeader);
        Int32(rootId);
        // After the root id come the header id -1, major version 1 and minor version 0.
        Int32(-1);
        Int32(1);
        Int32(0);
        queue_.push_back(graph_.rootId);
        while (!queue_.empty()) {
            std::int32_t id = queue_.front();
            queue_.pop_front();
            // Drain has to empty the stack before the next object starts, as an object's values
            // directly follow its record. Every false here has passed through Fail, so error_ is
            // set.
            if (!WriteTopLevel(id) || !Drain()) return *error_;
        }
        Byte(RecordType::MessageEnd);
        return std::move(out_);
    }

private:
    // A class or array whose values are being written; nested value types go on top.
    struct Frame {
        const std::vector<Value>* values;
        const ClassInfo* info;  // nullptr for arrays
        // The one type shared by all elements of an array; nullptr for classes, which have a type
        // per member in info.
        const TypeInfo* element;
        std::size_t next = 0;
        std::int32_t graphId;
    };

    const Graph& graph_;
    const WriteOptions& options_;
    std::vector<std::uint8_t> out_;
    std::optional<Error> error_;
    std::int32_t counter_ = 1;
    std::map<std::int32_t, std::int32_t> ids_;  // graph id -> stream id
    std::map<std::string, std::int32_t> libraries_;
    std::vector<std::pair<const ClassInfo*, std::int32_t>> metadata_;  // class -> id of its first object
    std::deque<std::int32_t> queue_;
    std::vector<Frame> stack_;
    std::int32_t lastReferenced_ = 0;  // graph id

    std::int32_t NextId() { return counter_++; }

    // Keeps the first error and returns false, so that a caller can fail with a single return
    // statement. The error has no offset, because the fault lies in the graph and not at a stream
    // position.
    bool Fail(std::string message) {
        if (!error_) error_ = Error{std::move(message)};
        return false;
    }

    void Byte(std::uint8_t b) { out_.push_back(b); }
    void Byte(RecordType t) { out_.push_back(static_cast<std::uint8_t>(t)); }

    // Appends a number's bytes in the little-endian order of the format; a big-endian host mirrors
    // them first. The Int32 0x01020304 becomes 04 03 02 01 on either.
    template <class T>
    void Raw(T value) {
        std::uint8_t buf[sizeof(T)];
        std::memcpy(buf, &value, sizeof(T));
        if constexpr (std::endian::native == std::endian::big) {
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(buf[i], buf[sizeof(T) - 1 - i]);
        }
        out_.insert(out_.end(), buf, buf + sizeof(T));
    }
    void Int32(std::int32_t v) { Raw(v); }

    // The length prefix counts bytes, not characters, in groups of 7 bits with the lowest first;
    // the high bit says that another group follows. A length of 300 becomes AC 02. The do loop
    // gives an empty string its single 0 byte.
    void String(const std::string& s) {
        auto length = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = length & 0x7F;
            length >>= 7;
            if (length) b |= 0x80;
            Byte(b);
        } while (length);
        out_.insert(out_.end(), s.begin(), s.end());
    }

    // A Char has no length prefix, as the lead byte already tells how many bytes follow. U+20AC
    // becomes E2 82 AC.
    void Utf8(char32_t cp) {
        if (cp < 0x80) {
            Byte(static_cast<std::uint8_t>(cp));
        } else if (cp < 0x800) {
            Byte(static_cast<std::uint8_t>(0xC0 | (cp >> 6)));
            Byte(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            Byte(static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
            Byte(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            Byte(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
        } else {
            Byte(static_cast<std::uint8_t>(0xF0 | (cp >> 18)));
            Byte(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
            Byte(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
            Byte(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
        }
    }

    // The raw bytes of a primitive value (no record type in front).
    void Primitive(const Value& value) {
        std::visit(
            [this](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // bool is tested first because it is an arithmetic type too and would otherwise go
                // to Raw. Null and ObjectRef match no branch and write nothing, so Drain deals
                // with them elsewhere.
                if constexpr (std::is_same_v<T, bool>) Byte(v ? 1 : 0);
                else if constexpr (std::is_arithmetic_v<T>) Raw(v);
                else if constexpr (std::is_same_v<T, Char>) Utf8(v.code);
                else if constexpr (std::is_same_v<T, Decimal>) String(v.text);
                else if constexpr (std::is_same_v<T, TimeSpan>) Raw(v.ticks);
                else if constexpr (std::is_same_v<T, DateTime>) Raw(v.raw);
            },
            value);
    }

    // Emits the BinaryLibrary record the first time a library is needed; returns its id.
    std::int32_t Library(const std::string& name) {
        // Call this only between records: it may append a whole BinaryLibrary record, which would
        // split a class or array record already begun.
        auto it = libraries_.find(name);
        if (it != libraries_.end()) return it->second;
        std::int32_t id = NextId();
        libraries_.emplace(name, id);
        Byte(RecordType::BinaryLibrary);
        Int32(id);
        String(name);
        return id;
    }

    // Run before the record that names the type is begun. The id is dropped here because TypeExtra
    // looks it up again.
    void LibrariesOf(const TypeInfo& type) {
        if (type.kind == BinaryType::Class) Library(type.library);
    }

    // Writes what a kind byte leaves open: which primitive, or which class. The at() call needs
    // LibrariesOf to have run for the same type; the kinds under default have nothing to add.
    void TypeExtra(const TypeInfo& type) {
        switch (type.kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: Byte(static_cast<std::uint8_t>(type.primitive)); break;
        case BinaryType::SystemClass: String(type.className); break;
        case BinaryType::Class:
            String(type.className);
            Int32(libraries_.at(type.library));
            break;
        default: break;
        }
    }

    std::int32_t StreamId(std::int32_t graphId) {
        auto it = ids_.find(graphId);
        if (it != ids_.end()) return it->second;
        std::int32_t id = NextId();
        ids_.emplace(graphId, id);
        return id;
    }

    // Guards the indexing in Drain and Where, which use a value's position to index memberTypes
    // and memberNames; with unequal lengths they would read past the end.
    bool CheckClass(const ClassObject& object, std::int32_t graphId) {
        const ClassInfo* info = object.info.get();
        if (!info) return Fail("object " + std::to_string(graphId) + " has no class");
        if (info->memberNames.size() > kMaxCount) return Fail("class '" + info->name + "' has too many members");
        if (info->memberTypes.size() != info->memberNames.size() || object.values.size() != info->memberNames.size()) {
            return Fail("object " + std::to_string(graphId) + " of class '" + info->name +
                        "' has mismatched member names, types and values");
        }
        return true;
    }

    // Writes the class record of `object` (full, or ClassWithId when its class was seen before).
    bool ClassRecord(const ClassObject& object, std::int32_t graphId, std::int32_t streamId) {
        if (!CheckClass(object, graphId)) return false;
        const ClassInfo& info = *object.info;
        // All libraries are written ahead of the class record, the class's own first. The 0 for a
        // system class is a filler that is not written.
        std::int32_t libraryId = info.IsSystemClass() ? 0 : Library(info.library);
        for (const TypeInfo& type : info.memberTypes) LibrariesOf(type);
        if (options_.reuseMetadata) {
            for (const auto& [seen, metadataId] : metadata_) {
                // The address comparison is the quick case; comparing contents lets equal
                // ClassInfo objects held separately share one metadata record.
                if (seen == &info || *seen == info) {
                    Byte(RecordType::ClassWithId);
                    Int32(streamId);
                    Int32(metadataId);
                    return PushValues(object.values, &info, nullptr, graphId);
                }
            }
        }
        metadata_.emplace_back(&info, streamId);
        // An untyped record leaves the member types out, but memberTypes still decides how Drain
        // writes the values.
        if (info.typed) {
            Byte(info.IsSystemClass() ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
        } else {
            Byte(info.IsSystemClass() ? RecordType::SystemClassWithMembers : RecordType::ClassWithMembers);
        }
        Int32(streamId);
        String(info.name);
        Int32(static_cast<std::int32_t>(info.memberNames.size()));
        for (const std::string& name : info.memberNames) String(name);
        if (info.typed) {
            // Two passes, because the format puts the kind bytes of all members before the first
            // extra.
            for (const TypeInfo& type : info.memberTypes) Byte(static_cast<std::uint8_t>(type.kind));
            for (const TypeInfo& type : info.memberTypes) TypeExtra(type);
        }
        if (!info.IsSystemClass()) Int32(libraryId);
        return PushValues(object.values, &info, nullptr, graphId);
    }

    // The values are written by Drain's loop, so nested value types need no recursion.
    bool PushValues(const std::vector<Value>& values, const ClassInfo* info, const TypeInfo* element, std::int32_t graphId) {
        stack_.push_back(Frame{&values, info, element, 0, graphId});
        return true;
    }

    // The object is known to exist: Run checks the root and Drain checks each target before
    // queueing it. Drain writes strings and value types in place, so one of those arrives here
    // only as the root.
    bool WriteTopLevel(std::int32_t graphId) {
        const Object* object = graph_.Find(graphId);
        std::int32_t streamId = ids_.at(graphId);
        if (const ClassObject* c = object->AsClass()) return ClassRecord(*c, graphId, streamId);
        if (const StringObject* s = object->AsString()) {
            Byte(RecordType::BinaryObjectString);
            Int32(streamId);
            String(s->value);
            return true;
        }
        const ArrayObject& array = *object->AsArray();
        if (array.items.size() > kMaxCount) return Fail("array " + std::to_string(graphId) + " is too long for the format");
        auto length = static_cast<std::int32_t>(array.items.size());
        // The three single-dimension records imply their element kind, so a different kind could
        // not be expressed. A Binary record states its kind, so it is compared with itself and
        // passes.
        const BinaryType expected = array.record == ArrayRecord::SingleObject ? BinaryType::Object
                                    : array.record == ArrayRecord::SingleString ? BinaryType::String
                                    : array.record == ArrayRecord::SinglePrimitive ? BinaryType::Primitive
                                                                                   : array.element.kind;
        if (array.element.kind != expected) {
            return Fail("array " + std::to_string(graphId) + " has elements of kind " + ToString(array.element.kind) +
                        ", which its array record cannot hold");
        }
        switch (array.record) {
        case ArrayRecord::Binary:
            LibrariesOf(array.element);
            Byte(RecordType::BinaryArray);
            Int32(streamId);
            Byte(static_cast<std::uint8_t>(BinaryArrayKind::Single));
            // A rank of 1, followed by the length of that one dimension.
            Int32(1);
            Int32(length);
            Byte(static_cast<std::uint8_t>(array.element.kind));
            TypeExtra(array.element);
            break;
        case ArrayRecord::SinglePrimitive:
            Byte(RecordType::ArraySinglePrimitive);
            Int32(streamId);
            Int32(length);
            Byte(static_cast<std::uint8_t>(array.element.primitive));
            break;
        case ArrayRecord::SingleObject:
        case ArrayRecord::SingleString:
            Byte(array.record == ArrayRecord::SingleObject ? RecordType::ArraySingleObject : RecordType::ArraySingleString);
            Int32(streamId);
            Int32(length);
            break;
        }
        return PushValues(array.items, nullptr, &array.element, graphId);
    }

    std::string Where(const Frame& frame, std::size_t index) const {
        if (frame.info) return "member '" + frame.info->memberNames[index] + "' of class '" + frame.info->name + "'";
        return "element " + std::to_string(index) + " of array " + std::to_string(frame.graphId);
    }

    // Writes values of the innermost frame until the stack is empty again.
    bool Drain() {
        // Each pass writes one value or one run of nulls, or pops a finished frame. When a value
        // type pushes a frame, the next pass works on that one, and the outer frame resumes at its
        // next value once it is popped. An empty object is popped at once.
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.next == frame.values->size()) {
                stack_.pop_back();
                continue;
            }
            std::size_t index = frame.next;
            const Value& value = (*frame.values)[index];
            const TypeInfo& type = frame.info ? frame.info->memberTypes[index] : *frame.element;
            if (type.kind == BinaryType::Primitive) {
                // Such a value is written bare, so its size must be the one the metadata promises:
                // an Int32 in an Int64 slot would shift everything after it by four bytes.
                if (PrimitiveTypeOf(value) != type.primitive) {
                    return Fail(Where(frame, index) + " is typed " + ToString(type.primitive) + " but holds " + DescribeValue(value));
                }
                Primitive(value);
                ++frame.next;
                continue;
            }
            if (std::holds_alternative<Null>(value)) {
                std::size_t run = 1;
                // Only arrays look ahead for more nulls; each null class member gets its own
                // ObjectNull.
                if (!frame.info && options_.compressNullRuns) {
                    while (index + run < frame.values->size() && std::holds_alternative<Null>((*frame.values)[index + run])) ++run;
                }
                // Three nulls take two bytes, a record type and a count; 300 take five, as the
                // count no longer fits a byte. The cast below is in range because array lengths
                // were checked against kMaxCount.
                if (run == 1) {
                    Byte(RecordType::ObjectNull);
                } else if (run < 256) {
                    Byte(RecordType::ObjectNullMultiple256);
                    Byte(static_cast<std::uint8_t>(run));
                } else {
                    Byte(RecordType::ObjectNullMultiple);
                    Int32(static_cast<std::int32_t>(run));
                }
                frame.next += run;
                continue;
            }
            // The slot's declared type does not say which primitive this is, so the value carries
            // its own type byte.
            if (IsPrimitive(value)) {
                Byte(RecordType::MemberPrimitiveTyped);
                Byte(static_cast<std::uint8_t>(PrimitiveTypeOf(value)));
                Primitive(value);
                ++frame.next;
                continue;
            }
            // Nulls and primitives are dealt with above, which leaves a reference.
            std::int32_t target = std::get<ObjectRef>(value).id;
            const Object* object = graph_.Find(target);
            if (!object) return Fail(Where(frame, index) + " refers to object " + std::to_string(target) + ", which is not in the graph");
            ++frame.next;  // `frame` may not survive what follows
            const ClassObject* c = object->AsClass();
            bool valueType = c && c->valueType;
            bool first = !ids_.count(target);
            if (!valueType) {
                // The reference writer spends an id on every reference to an object it has
                // numbered already, unless it is the object referred to just before.
                if (!first && target != lastReferenced_) NextId();
                // In a root object array holding A, B, A and C, all plain classes, A and B take
                // ids 2 and 3, the second A uses up 4, and C gets 5. With A, A the repeat uses up
                // nothing.
                lastReferenced_ = target;
            }
            // An object that has an id is not written again, whether it is done, queued or still
            // open, so cycles come to an end.
            if (!first) {
                Byte(RecordType::MemberReference);
                Int32(ids_.at(target));
                continue;
            }
            if (const StringObject* s = object->AsString()) {
                Byte(RecordType::BinaryObjectString);
                Int32(StreamId(target));
                String(s->value);
                continue;
            }
            if (valueType) {
                // A boxed value type is nested where it is used, under a negative id.
                std::int32_t id = -NextId();
                // Entered before its values are written, so that a value inside it that refers
                // back becomes a reference instead of nesting without end.
                ids_.emplace(target, id);
                if (!ClassRecord(*c, target, id)) return false;
                continue;
            }
            // A forward reference: the object's own record follows once the queue reaches it. As
            // this is reached only at first sight, no object is queued twice.
            Byte(RecordType::MemberReference);
            Int32(StreamId(target));
            queue_.push_back(target);
        }
        return true;
    }
};

}  // namespace

Result<std::vector<std::uint8_t>> Write(const Graph& graph, const WriteOptions& options) {
    return Emitter(graph, options).Run();
}

}  // namespace nrbf
