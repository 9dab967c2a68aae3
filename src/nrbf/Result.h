// Result of a codec operation that can fail: a value, or an error saying what was wrong and where.
#pragma once
#include <cassert>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace nrbf {

/// What went wrong, and the byte offset in the stream where it was found (npos when the
/// failure is not tied to a position, e.g. an inconsistent graph handed to the writer).
struct Error {
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::string message;
    std::size_t offset = npos;

    /// "message (at byte 123)" or just the message when there is no offset.
    std::string ToString() const {
        if (offset == npos) return message;
        return message + " (at byte " + std::to_string(offset) + ")";
    }
};

/// Either a T or an Error. Callers must look at it: fallible calls never throw.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { assert(ok()); return std::get<0>(state_); }
    const T& value() const& { assert(ok()); return std::get<0>(state_); }
    T&& value() && { assert(ok()); return std::get<0>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { assert(!ok()); return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

/// Result of an operation that yields nothing but can fail.
using Status = Result<std::monostate>;
inline Status Ok() { return Status(std::monostate{}); }

}  // namespace nrbf
