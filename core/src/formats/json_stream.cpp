// The two event handlers of the streamed reads: one for the string members of a names table, one
// that builds a document under a budget.
#include "formats/json_stream.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kestrune::json {

namespace {

using Fault = StreamFault::Kind;

// The members of a one-level object of strings; anything else stops the parser at once.
class StringMembers {
  public:
    explicit StringMembers(const TakeMember& take) : take_(take) {}

    bool null() { return refuse(); }
    bool boolean(bool) { return refuse(); }
    bool number_integer(Json::number_integer_t) { return refuse(); }
    bool number_unsigned(Json::number_unsigned_t) { return refuse(); }
    bool number_float(Json::number_float_t, const std::string&) { return refuse(); }
    bool binary(Json::binary_t&) { return refuse(); }
    bool start_array(std::size_t) { return refuse(); }
    bool end_array() { return refuse(); }

    bool string(std::string& value) {
        if (!in_object_) return refuse();
        take_(std::move(key_), std::move(value));
        return true;
    }
    bool start_object(std::size_t) {
        if (in_object_) return refuse();
        in_object_ = true;
        return true;
    }
    bool key(std::string& key) {
        key_ = std::move(key);
        return true;
    }
    bool end_object() {
        in_object_ = false;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        fault_ = StreamFault{Fault::syntax, error.what()};
        return false;
    }

    std::optional<StreamFault> fault() { return std::move(fault_); }

  private:
    // A value that is not a string: a member's, or the top level itself.
    bool refuse() {
        fault_ = in_object_ ? StreamFault{Fault::not_string, std::move(key_)}
                            : StreamFault{Fault::not_object, {}};
        return false;
    }

    const TakeMember& take_;
    bool in_object_ = false;
    std::string key_;
    std::optional<StreamFault> fault_;
};

// A document built value by value. Parents are kept by address: a parent only grows again once
// the child on top of it has ended, so the addresses hold while they are in use.
class Builder {
  public:
    Builder(std::size_t budget, bool object_only) : budget_(budget), object_only_(object_only) {}

    bool null() { return put(nullptr) != nullptr; }
    bool boolean(bool value) { return put(value) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return put(value) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value) != nullptr; }
    bool number_float(Json::number_float_t value, const std::string&) {
        return put(value) != nullptr;
    }
    bool string(std::string& value) { return put(std::move(value)) != nullptr; }
    bool binary(Json::binary_t&) { return stop(Fault::syntax, "binary value"); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool key(std::string& key) {
        slot_ = &(*parents_.back())[std::move(key)];
        return true;
    }
    bool end_object() {
        parents_.pop_back();
        return true;
    }
    bool end_array() {
        parents_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        return stop(Fault::syntax, error.what());
    }

    Built take() { return {std::move(root_), std::move(fault_)}; }

  private:
    bool stop(Fault kind, std::string detail) {
        fault_ = StreamFault{kind, std::move(detail)};
        return false;
    }

    bool open(Json&& container) {
        if (parents_.size() >= static_cast<std::size_t>(max_depth))
            return stop(Fault::too_deep, std::to_string(max_depth));
        Json* placed = put(std::move(container));
        if (placed == nullptr) return false;
        parents_.push_back(placed);
        return true;
    }

    // Places a value where the text puts it; null once the value is refused.
    Json* put(Json&& value) {
        if (spent_ == 0 && object_only_ && !value.is_object()) {
            stop(Fault::not_object, {});
            return nullptr;
        }
        spent_ += value.is_structured() ? container_cost : 1;
        if (spent_ > budget_) {
            stop(Fault::too_many_values, std::to_string(budget_));
            return nullptr;
        }
        if (parents_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *parents_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // A key that comes twice keeps its first place and takes its last value.
        *slot_ = std::move(value);
        return slot_;
    }

    std::size_t budget_;
    bool object_only_;
    std::size_t spent_ = 0;
    Json root_;
    std::vector<Json*> parents_;
    Json* slot_ = nullptr;
    std::optional<StreamFault> fault_;
};

}  // namespace

std::optional<StreamFault> read_string_members(std::string_view text, const TakeMember& take) {
    StringMembers members(take);
    Json::sax_parse(text.begin(), text.end(), &members);
    return members.fault();
}

std::size_t value_budget(std::size_t size) {
    return 4096 + size / 8;
}

Built build(std::string_view text, bool object_only) {
    Builder builder(value_budget(text.size()), object_only);
    Json::sax_parse(text.begin(), text.end(), &builder);
    return builder.take();
}

}  // namespace kestrune::json
