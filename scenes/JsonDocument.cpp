// A scene file's text to a JSON document, built bottom-up from the parser's events.
#include "scenes/JsonDocument.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// The values of the containers still open wait on one stack (an object's keys on another, in step),
// and each container is made at its end with room for all of its members.
class DocumentBuilder {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    // Set by Put when a value arrives with no container open, which for a container means its own
    // end event.
    json root;
    std::string error;

    bool null() { return Put(json(nullptr)); }
    bool boolean(bool v) { return Put(json(v)); }
    bool number_integer(number_integer_t v) { return Put(json(v)); }
    bool number_unsigned(number_unsigned_t v) { return Put(json(v)); }
    bool number_float(number_float_t v, const string_t&) { return Put(json(v)); }
    bool string(string_t& v) { return Put(json(std::move(v))); }
    bool binary(binary_t& v) { return Put(json::binary(std::move(v))); }
    bool key(string_t& k) {
        keys_.push_back(std::move(k));
        return true;
    }
    bool start_object(std::size_t) {
        // Remembers the height of both stacks; everything pushed above these marks belongs to this
        // container.
        open_.push_back({values_.size(), keys_.size()});
        return true;
    }
    bool start_array(std::size_t) {
        open_.push_back({values_.size(), keys_.size()});
        return true;
    }
    // Pairs the values above the mark with their keys. For {"a":1,"b":[2,3]} the array has already
    // folded 2 and 3 into one value, so two values meet the two keys a and b.
    bool end_object() {
        const Open o = open_.back();
        // Popped before Put, so that the finished object goes to its parent, or to root if it was
        // outermost.
        open_.pop_back();
        json object(json::value_t::object);
        auto& members = object.get_ref<json::object_t&>();
        members.reserve(values_.size() - o.firstValue);
        for (size_t v = o.firstValue, k = o.firstKey; v < values_.size(); ++v, ++k) {
            // Looked up before the key is moved from. With a:1, b:2, a:3 the second a overwrites
            // the first in place, giving a:3, b:2.
            auto it = members.find(keys_[k]);
            if (it != members.end())
                it->second = std::move(values_[v]);
            else
                members.emplace_back(std::move(keys_[k]), std::move(values_[v]));
        }
        // Drops the moved-from leftovers before Put pushes the finished object in their place for
        // the parent.
        values_.resize(o.firstValue);
        keys_.resize(o.firstKey);
        return Put(std::move(object));
    }
    bool end_array() {
        const Open o = open_.back();
        open_.pop_back();
        json array(json::value_t::array);
        auto& items = array.get_ref<json::array_t&>();
        items.reserve(values_.size() - o.firstValue);
        for (size_t v = o.firstValue; v < values_.size(); ++v) items.push_back(std::move(values_[v]));
        // Keys need no trimming here: an array adds none, and objects nested in it removed theirs
        // when they ended.
        values_.resize(o.firstValue);
        return Put(std::move(array));
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = e.what();
        // Returning false stops the parser and makes sax_parse return false.
        return false;
    }

private:
    struct Open {
        size_t firstValue;  // where its values start on the stack
        size_t firstKey;
    };
    bool Put(json&& value) {
        if (open_.empty())
            root = std::move(value);
        else
            values_.push_back(std::move(value));
        return true;
    }
    std::vector<Open> open_;
    std::vector<json> values_;
    std::vector<std::string> keys_;
};

}  // namespace

nlohmann::ordered_json ParseJsonDocument(std::string_view text, std::string& error) {
    DocumentBuilder builder;
    error.clear();
    if (!json::sax_parse(text.begin(), text.end(), &builder)) {
        error = builder.error.empty() ? "the document ended early" : builder.error;
        return json();
    }
    // The explicit move matters: returning a member of a local would otherwise copy the whole
    // tree.
    return std::move(builder.root);
}
