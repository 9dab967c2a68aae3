// Hand-made MS-NRBF streams for the reader tests: a byte builder and hex helpers.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace stream_bytes {

/// Bytes from hex text; spaces are ignored, so "0c 02000000" reads naturally.
inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    std::string digits;
    for (char c : text) {
        if (c != ' ' && c != '\n') digits += c;
    }
    // Digits are read in pairs, so "0c 02" gives 12 and 2. A lone digit left at the end is
    // dropped, and std::stoi throws on a pair that doesn't start with a hex digit.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// `count` is compared with i - from, not added to `from`, since from + SIZE_MAX would wrap around.
// A `from` past the end gives an empty string.
inline std::string ToHex(const std::vector<uint8_t>& bytes, size_t from = 0, size_t count = SIZE_MAX) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = from; i < bytes.size() && i - from < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

/// Appends records field by field.
class Builder {
public:
    Builder& U8(int v) { bytes_.push_back(static_cast<uint8_t>(v)); return *this; }
    Builder& I32(int32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        bytes_.insert(bytes_.end(), b, b + 4);
        return *this;
    }
    // The float's bits go through I32 unchanged, so a NaN keeps its exact pattern.
    Builder& F32(float v) {
        int32_t i;
        std::memcpy(&i, &v, 4);
        return I32(i);
    }
    // The length goes first, seven bits a byte from the low end, with the high bit set while more
    // follow: 300 becomes AC 02. The do-while still writes one zero byte for an empty string.
    Builder& Str(const std::string& s) {
        size_t n = s.size();
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            U8(n ? (b | 0x80) : b);
        } while (n);
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    Builder& Raw(const std::vector<uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); return *this; }
    Builder& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    Builder& Library(int32_t id, const std::string& name = "Lib, Version=1.0.0.0") { return U8(12).I32(id).Str(name); }
    Builder& End() { return U8(11); }
    /// A ClassWithMembersAndTypes record with Int32 members, values following.
    Builder& IntClass(int32_t id, const std::string& name, const std::vector<std::string>& members, int32_t library = 2) {
        // Names, kinds and types form three separate runs, not one group per member. Kind 0 is
        // primitive and type 8 is Int32. The caller appends the values with I32 in the order of
        // `members`.
        U8(5).I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
        for (const auto& m : members) Str(m);
        for (size_t i = 0; i < members.size(); ++i) U8(0);
        for (size_t i = 0; i < members.size(); ++i) U8(8);
        return I32(library);
    }
    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace stream_bytes
