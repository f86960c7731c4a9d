// kestrune-cli faces.
#include "face_command.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <system_error>

#include "base/errors.h"
#include "options.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "structs_classes/face_canvas.h"
#include "structs_classes/face_groups.h"
#include "thread_classes/face_export.h"

namespace kestrune::cli {

namespace {

namespace fs = std::filesystem;

// Puts faces on a painting without a window: parse_faces checks the arguments into a FacesRequest,
// and run_faces feeds that to a FaceCanvas step by step and exports the job the canvas returns.
// Faults found before the export starts are thrown, while faces that fail during it are counted
// and give status 1. A coordinate must be a number to its last character, so "12px" and an empty
// part are refused, and the message quotes the whole X,Y text.
int parse_coordinate(std::string_view text, const std::string& whole) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        throw UsageError("--at takes X,Y as two whole numbers, not \"" + whole + "\"");
    return value;
}

void parse_at(const std::string& text, FacesRequest& request) {
    const auto comma = text.find(',');
    // The split is at the first comma: "10,-5" gives 10 and -5, while "1,2,3" leaves "2,3" for Y,
    // which is refused at its comma. "10, 5" fails too, as from_chars skips no spaces.
    if (comma == std::string::npos)
        throw UsageError("--at takes X,Y as two whole numbers, not \"" + text + "\"");
    request.x = parse_coordinate(std::string_view(text).substr(0, comma), text);
    request.y = parse_coordinate(std::string_view(text).substr(comma + 1), text);
}

}  // namespace

FacesRequest parse_faces(const std::vector<std::string>& args) {
    FacesRequest request;
    // A flag of its own is needed because x and y start at 0, which is also a position the user
    // may ask for.
    bool at_given = false;
    const auto positional =
        split_options(args, [&](const std::string& arg, const OptionValue& value) {
            if (arg == "--at") {
                parse_at(value(), request);
                at_given = true;
            } else if (arg == "--blend") {
                request.blend = true;
            } else if (arg == "--min-size") {
                request.min_size = true;
            } else if (arg == "--name") {
                request.name = value();
            } else {
                throw UsageError("unknown option \"" + arg + "\"");
            }
        });
    // Three places and at least one face; run_faces relies on this when it takes faces.front().
    if (positional.size() < 4) throw UsageError("faces takes MESH TEXTURE OUTDIR and FACE.png...");
    if (!at_given) throw UsageError("faces needs --at X,Y");
    request.mesh = positional[0];
    request.texture = positional[1];
    request.out_dir = positional[2];
    request.faces.assign(positional.begin() + 3, positional.end());
    for (const auto& face : request.faces) {
        // Only the last part of the path is judged, so "art/3.png" is tested as "3.png".
        const std::string base = files::to_utf8(files::from_utf8(face).filename());
        if (!face_key(base)) {
            throw UsageError("\"" + face +
                             "\" is not named as a face file (digits, optionally \" #\" and "
                             "digits, then .png or .PNG)");
        }
    }
    return request;
}

int run_faces(const FacesRequest& request, std::ostream& out, std::ostream& err) {
    // Every face is checked before the canvas is built, so one missing file stops the run with
    // nothing written.
    for (const auto& face : request.faces) {
        if (!files::is_file(files::from_utf8(face)))
            throw IoError("cannot read the face file \"" + face + "\"");
    }
    // For "art/hero.png" the base is "hero", which also serves as the name when --name is absent.
    const std::string base =
        files::split_ext(files::to_utf8(files::from_utf8(request.texture).filename())).stem;
    auto item = std::make_shared<PerInfo>(base, request.name.value_or(base));
    item->set_tex_path(request.texture);
    item->set_mesh_path(request.mesh);

    // The dialog's steps, in its order: drop, choose the first face, blend mode, position.
    std::string last_status;
    // The callback keeps the canvas's latest message in `last_status`, which is declared first
    // because the callback refers to it.
    FaceCanvas canvas(item, 1, 1, [&](const std::string& text) { last_status = text; }, {});
    canvas.initial();
    canvas.set_input_values(face_groups(request.faces));
    canvas.set_target_face(request.faces.front());
    canvas.set_is_alpha_paste(request.blend);
    // If X is refused, Y is not tried, so the error carries the message about X.
    if (!canvas.set_pos_x(request.x) || !canvas.set_pos_y(request.y)) throw ValueError(last_status);
    // The crop depends on where the face lies, so it follows the position.
    if (request.min_size) canvas.min_size();
    canvas.set_save_path(request.out_dir);

    const FaceExportJob job = canvas.export_job();
    // Checked before run_face_export, since a replaced input could not be brought back.
    if (const auto target = face_export_overwrite(job))
        throw IoError("\"" + *target + "\" would replace an input; nothing written");
    const FaceExportSummary summary = run_face_export(job, [](const std::string&) {});
    // Files that were written are listed even when other faces failed.
    for (const auto& path : summary.written) out << path << "\n";
    out.flush();
    // Each failure has been described on standard error as it happened.
    if (!summary.failures.empty())
        err << "kestrune-cli: " << summary.failures.size() << " face file(s) failed\n";
    return summary.failures.empty() ? 0 : 1;
}

}  // namespace kestrune::cli
