// The settings entries that the settings dialog binds to its controls, and their holder.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "formats/json_text.h"
#include "platform/ui_language.h"
#include "structs_classes/basic_class.h"

namespace kestrune {

std::string value_text(const json::Json& v);

// The interface language chosen in a settings map (ui_language::setting_key): automatic when
// the key is absent, as in files written before there was a choice, or holds no known value.
ui_language::Choice ui_language_setting(const json::Json& setting);

// One setting: its value and two links to the control that shows it.
class PerSetting : public BasicInfo<json::Json> {
  public:
    using SetLink = std::function<void(const json::Json&)>;
    using GetLink = std::function<json::Json()>;

    PerSetting(std::string name, json::Json value) : BasicInfo(std::move(name), std::move(value)) {}

    const json::Json& value() const { return val_; }

    const SetLink& set_link() const { return set_link_; }
    const GetLink& get_link() const { return get_link_; }
    // An empty operation leaves the link as it was.
    void set_set_link(SetLink link) {
        if (link) set_link_ = std::move(link);
    }
    void set_get_link(GetLink link) {
        if (link) get_link_ = std::move(link);
    }

    // Shows the value in the linked control, if any.
    void set_value() const {
        if (set_link_) set_link_(val_);
    }
    // Takes the value from the linked control, if any.
    void get_value() {
        if (get_link_) val_ = get_link_();
    }
    void set_to_dict(json::Json& map) const { map[name] = val_; }

  private:
    SetLink set_link_;
    GetLink get_link_;
};

// The ordered holder of settings. Storing a held key changes nothing; the holder's own member
// names are never setting keys.
class SettingHolder : public BasicInfoList<PerSetting> {
  public:
    using Links = std::pair<PerSetting::SetLink, PerSetting::GetLink>;

    SettingHolder() = default;
    explicit SettingHolder(const json::Json& map) { from_dict(map); }

    static bool is_reserved(const std::string& key);

    void store(const std::string& key, const json::Json& value);
    // The entry of the key; KeyError without a message when the key is not held.
    PerSetting& operator[](const std::string& key) const;

    void from_dict(const json::Json& map);
    json::Json to_dict() const;
    json::Json get_dict() const;

    void link_val(const std::string& key, PerSetting::SetLink link_set,
                  PerSetting::GetLink link_get);
    void link_dict(const std::vector<std::pair<std::string, Links>>& links);

    void initial_val() const;
    void get_value();

    std::vector<json::Json> able;
};

}  // namespace kestrune
