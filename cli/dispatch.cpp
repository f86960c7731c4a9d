// Reads the command line, runs one command and turns its outcome into an exit status.
#include "dispatch.h"

#include <charconv>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "commands.h"
#include "export_command.h"
#include "face_command.h"
#include "image/image.h"
#include "kestrune_version.h"
#include "options.h"
#include "platform/app_dirs.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "terminal_reporter.h"

namespace kestrune::cli {

namespace {

// Turns an argument list into one command's work, its text on `out` and an exit status. run
// answers help and version first, lets "faces" and "export" parse the arguments after their name
// into a request and carry it out, and sends the rest through dispatch, which checks counts and
// numbers before it calls a command. Helpers throw instead of printing: a wrong command line
// travels as UsageError, other failures as other exceptions, and run turns both into a message and
// a status. The help sits in two constants because the folders listed between them are known only
// at run time.
constexpr std::string_view usage_head =
    "Usage: kestrune-cli restore MESH TEXTURE OUT.png\n"
    "  or:  kestrune-cli atlas TEXTURE ATLAS OUTDIR\n"
    "  or:  kestrune-cli fit IMAGE WIDTH HEIGHT OUT.png\n"
    "  or:  kestrune-cli faces MESH TEXTURE OUTDIR FACE.png... --at X,Y [OPTION]...\n"
    "  or:  kestrune-cli export OUTDIR INPUT... [OPTION]...\n"
    "  or:  kestrune-cli --help | --version\n"
    "Restore Velmora character paintings from the texture and mesh files of an asset export,\n"
    "cut sprites out with atlas texts, put faces on paintings and export whole folders.\n"
    "\n"
    "Commands:\n"
    "  restore  rebuild a painting from its mesh (.obj) and packed texture (.png)\n"
    "  atlas    cut every sprite of an atlas text out of the texture into OUTDIR,\n"
    "           created when missing; names that clean alike get \" #2\", \" #3\", ...\n"
    "  fit      scale IMAGE to fit WIDTH x HEIGHT (1 to 16384), centred on transparency\n"
    "  faces    restore the painting, put the first FACE at X,Y (the canvas widens past an\n"
    "           edge) and write NAME-KEY-COUNT.png into OUTDIR for every FACE of its size,\n"
    "           as the face dialog's \"export all\" does. FACE files are named like 3.png or\n"
    "           \"3 #1.png\"\n"
    "  export   import the INPUT files and folders as a drop on the window does, restore every\n"
    "           painting into OUTDIR and print OUTDIR when done. Settings and names come\n"
    "           from --settings and --names, else from the window's core/assets/setting.json\n"
    "           and names.json when they exist (see Data files below), else from the\n"
    "           defaults; the options below override them. The files used are named on\n"
    "           standard error at the start\n"
    "\n"
    "Options of faces:\n"
    "  --at X,Y       where the face goes on the painting\n"
    "  --blend        blend the face by its alpha instead of pasting it\n"
    "  --min-size     crop the canvas to the painting and the face\n"
    "  --name NAME    the NAME of the files (default: the texture's base name)\n"
    "\n"
    "Options of export:\n"
    "  --group none|name|type|able   group the paintings into subfolders\n"
    "  --cn, --no-cn                 name the files by their localised names, or not\n"
    "  --skip-exist, --no-skip-exist    leave out paintings already in OUTDIR, or not\n"
    "  --copy-unable, --no-copy-unable  also copy the textures that cannot be restored, or not\n"
    "  --new-dir, --no-new-dir          export into OUTDIR/Velmora-导出, or not\n"
    "                                (without either form of a switch, the stored setting holds)\n"
    "  --jobs N                      restore N paintings at a time (default: one a core)\n"
    "  --compression small|fast      fast writes files a few per cent larger several times\n"
    "                                faster than the default, small\n"
    "  --settings FILE               read the settings from FILE\n"
    "  --names FILE                  read the names table from FILE\n"
    "\n";

constexpr std::string_view usage_tail =
    "\n"
    "Exit status: 0 done, 1 failed (the message names the file; export: some item failed,\n"
    "each one named), 2 wrong command line.\n";

// The whole help: the places of the data files as they are on this platform.
std::string usage_text() {
    // The lines below promise "the first of these folders", so their order has to match the order
    // in which export searches.
    const app_dirs::SpelledFolders folders = app_dirs::spelled_folders();
    std::string text(usage_head);
    text +=
        "Data files (core/assets/setting.json and names.json) of export, from the first of\n"
        "these folders that holds core/assets:\n"
        "  the working directory\n";
    // The portable folder is optional; without one the list goes from the working directory
    // straight to the user's folder.
    if (folders.portable) text += "  " + *folders.portable + "\n";
    text += "  " + folders.user + "\n";
    text += usage_tail;
    return text;
}

// "export ... --help": the help, as for "--help" alone (export is the command with many
// options). Arguments after "--" are not options.
bool asks_for_help(const std::vector<std::string>& args) {
    // Looks at the words alone, before any option is parsed: "export out in --names --help" shows
    // the help and does not read a table called --help. In "export out -- --help" the loop stops
    // at "--", so --help stays an input.
    if (args.empty() || args[0] != "export") return false;
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i)
        if (args[i] == "--help" || args[i] == "-h") return true;
    return false;
}

// from_chars stops at the first character that is no digit, so "12px" gives 12 with `ptr` on the
// "p" and is refused by the `ptr != end` test. Empty text and numbers too big for an int come back
// as an error code, and 0 or a negative number fails the range test.
int parse_side(const std::string& text, std::string_view which) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > max_image_side) {
        throw UsageError(std::string(which) + " must be a whole number from 1 to " +
                         std::to_string(max_image_side) + ", not \"" + text + "\"");
    }
    return value;
}

// `count` includes the command name, hence the two subtractions: "restore a.obj" has size 2
// against 4 and reports "takes 3 arguments, not 1". `args` must not be empty, since the message
// reads args[0].
void expect_count(const std::vector<std::string>& args, std::size_t count) {
    if (args.size() != count) {
        throw UsageError(args[0] + " takes " + std::to_string(count - 1) + " arguments, not " +
                         std::to_string(args.size() - 1));
    }
}

// Runs the command; returns what goes to standard output.
std::string dispatch(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("no command given");
    const std::string& command = args[0];
    // Does not check the index, so call it only after expect_count has confirmed the size.
    const auto path = [&](std::size_t i) { return files::from_utf8(args[i]); };
    if (command == "restore") {
        expect_count(args, 4);
        restore(path(1), path(2), path(3));
        return "";
    }
    if (command == "atlas") {
        expect_count(args, 4);
        return atlas(path(1), path(2), path(3)) + "\n";
    }
    if (command == "fit") {
        expect_count(args, 5);
        // Both sides are parsed before fit is called, so a wrong number ends as a usage error
        // before the image is opened.
        const int width = parse_side(args[2], "WIDTH");
        const int height = parse_side(args[3], "HEIGHT");
        fit(path(1), width, height, path(4));
        return "";
    }
    // "--version" or "--help" followed by more words also ends here, because run accepts them only
    // as the sole argument.
    throw UsageError("unknown command \"" + command + "\"");
}

// Messages may quote file names or text with line breaks; the report stays one line.
std::string one_line(std::string text) {
    // Works byte by byte and keeps the length: "\r\n" becomes two spaces. The bytes of a longer
    // UTF-8 character never equal a line break, so such characters stay whole.
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if ((args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) || asks_for_help(args)) {
        out << usage_text();
        return exit_ok;
    }
    if (args.size() == 1 && args[0] == "--version") {
        out << "kestrune-cli " << kestrune_version << "\n";
        return exit_ok;
    }
    try {
        if (!args.empty() && args[0] == "faces") {
            // Parsing finishes before any work starts, so a UsageError leaves no half-done output.
            // The status of run_faces is passed on as it is.
            const FacesRequest request =
                parse_faces(std::vector<std::string>(args.begin() + 1, args.end()));
            return run_faces(request, out, err);
        }
        if (!args.empty() && args[0] == "export") {
            const ExportRequest request =
                parse_export(std::vector<std::string>(args.begin() + 1, args.end()));
            // The question is about standard error because progress goes there; standard output
            // may be piped without losing the bar.
            return run_export(request, out, err, kestrune::terminal::stderr_is_terminal());
        }
        // The text is written only after the command has returned, so an atlas cut that throws
        // prints no summary line.
        out << dispatch(args);
        out.flush();
        return exit_ok;
    } catch (const UsageError& e) {
        // This handler must stay ahead of the one for std::exception, as handlers are tried in
        // order. Only the message is flattened; the help after it keeps its line breaks.
        err << "kestrune-cli: " << one_line(e.what()) << "\n" << usage_text();
        return exit_usage;
    } catch (const std::exception& e) {
        // No help here: the command line was understood, and the long text would bury the reason
        // for the failure.
        err << "kestrune-cli: " << one_line(e.what()) << "\n";
        return exit_failed;
    }
}

}  // namespace kestrune::cli
