// The settings holder.
#include "structs_classes/setting_structs.h"

#include <array>
#include <string_view>

namespace kestrune {

// Holds settings as named entries and moves their values between JSON maps and the linked
// controls. from_dict fills the holder through store, and link_val attaches a control's two
// functions to an entry. initial_val then pushes the values out to the controls and get_value
// pulls them back, after which to_dict or get_dict gives the map.
std::string value_text(const json::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    // Capitalised words, where to_compact would give the JSON forms true and false.
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    return json::to_compact(v);
}

ui_language::Choice ui_language_setting(const json::Json& setting) {
    const auto it = setting.find(std::string(ui_language::setting_key));
    if (it == setting.end() || !it->is_string()) return ui_language::Choice::automatic;
    return ui_language::choice_from_name(it->get<std::string>());
}

bool SettingHolder::is_reserved(const std::string& key) {
    static constexpr std::array<std::string_view, 5> reserved = {"_info_dict", "_key_list", "able",
                                                                 "_start", "_index"};
    return std::find(reserved.begin(), reserved.end(), key) != reserved.end();
}

void SettingHolder::store(const std::string& key, const json::Json& value) {
    // The first value under a key wins: loading a second map through from_dict adds its new keys
    // but changes none already held.
    if (is_reserved(key) || contains(key)) return;
    BasicInfoList::store(key, std::make_shared<PerSetting>(key, value));
}

PerSetting& SettingHolder::operator[](const std::string& key) const {
    auto it = info_dict_.find(key);
    if (it == info_dict_.end()) throw KeyError("");
    return *it->second;
}

void SettingHolder::from_dict(const json::Json& map) {
    if (!map.is_object()) return;
    for (const auto& [key, value] : map.items()) store(key, value);
}

json::Json SettingHolder::to_dict() const {
    json::Json out = json::Json::object();
    for (const auto& key : key_list_) out[key] = info_dict_.at(key)->val();
    return out;
}

json::Json SettingHolder::get_dict() const {
    json::Json out = json::Json::object();
    for (const auto& key : key_list_) {
        const auto& entry = info_dict_.at(key);
        out[entry->name] = entry->value();
    }
    return out;
}

void SettingHolder::link_val(const std::string& key, PerSetting::SetLink link_set,
                             PerSetting::GetLink link_get) {
    auto it = info_dict_.find(key);
    // A key that is not held is passed over, so link_dict may name settings this holder lacks.
    if (it == info_dict_.end()) return;
    it->second->set_set_link(std::move(link_set));
    it->second->set_get_link(std::move(link_get));
}

void SettingHolder::link_dict(const std::vector<std::pair<std::string, Links>>& links) {
    for (const auto& [key, pair] : links) link_val(key, pair.first, pair.second);
}

void SettingHolder::initial_val() const {
    for (const auto& key : key_list_) info_dict_.at(key)->set_value();
}

void SettingHolder::get_value() {
    for (const auto& key : key_list_) info_dict_.at(key)->get_value();
}

}  // namespace kestrune
