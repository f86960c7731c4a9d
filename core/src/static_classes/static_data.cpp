// The compiled painting-type patterns of GlobalData and the import patterns derived from them.
#include "static_classes/static_data.h"

#include "base/errors.h"

namespace kestrune {

// Function-local statics: compiled once, on first use, safely under concurrent first calls.
const rx::Regex& GlobalData::fp_all() {
    static const rx::Regex re(R"(^.+$)");
    return re;
}

const rx::Regex& GlobalData::fp_default_skin() {
    static const rx::Regex re(R"(^[^_]+(?:_younv)?$)");
    return re;
}

const rx::Regex& GlobalData::fp_skin() {
    static const rx::Regex re(R"(^.+(?<=.._\d|_\d_n)$)");
    return re;
}

const rx::Regex& GlobalData::fp_build_up() {
    static const rx::Regex re(R"(^.+(?<=_g)$)");
    return re;
}

const rx::Regex& GlobalData::fp_wedding() {
    static const rx::Regex re(R"(^.+(?<=_h)$)");
    return re;
}

const rx::Regex& GlobalData::fp_young() {
    static const rx::Regex re(R"(^.+_younv(?:_[\dhg])?$)");
    return re;
}

const rx::Regex& GlobalData::fp_u_skin() {
    static const rx::Regex re(R"(^.+(?<=.._idol|_idolns)$)");
    return re;
}

// An alternation of three branches, not three look-behinds in a row: the second branch matches
// the empty string at the start, so this accepts every name, the empty one included.
const rx::Regex& GlobalData::fp_other_skin() {
    static const rx::Regex re(R"(^.+(?<!_[^hg])|(?<!_younv)|(?<!.._\d|_\d_n)$)");
    return re;
}

const GlobalData::PatternGroup& GlobalData::fp_pattern_group() {
    static const PatternGroup group{fp_all(),     fp_default_skin(), fp_skin(),   fp_build_up(),
                                    fp_wedding(), fp_young(),        fp_u_skin(), fp_other_skin()};
    return group;
}

std::string GlobalData::import_pattern(int position, std::string_view suffix) {
    const PatternGroup& group = fp_pattern_group();
    if (position < 0 || position >= static_cast<int>(group.size())) {
        throw IndexError("no painting-type pattern at position " + std::to_string(position));
    }
    const std::string& source = group[static_cast<std::size_t>(position)].get().pattern();
    std::string out;
    out.reserve(source.size() + suffix.size());
    for (char c : source) {
        if (c == '$') {
            out.append(suffix);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string GlobalData::tex_import_pattern(int position) {
    return import_pattern(position, tex_import_suffix());
}

std::string GlobalData::mesh_import_pattern(int position) {
    return import_pattern(position, mesh_import_suffix());
}

}  // namespace kestrune
