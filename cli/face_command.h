// kestrune-cli faces: the face compositing of "接头器" without a window — restore the painting,
// put the first face at a point and write every face of its size, as "export all" does.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrune::cli {

struct FacesRequest {
    std::string mesh;
    std::string texture;
    std::string out_dir;
    std::vector<std::string> faces;  // face files, named as the dialog takes them
    int x = 0;
    int y = 0;
    bool blend = false;
    bool min_size = false;
    std::optional<std::string> name;  // default: the texture's base name
};

// The arguments after "faces"; UsageError when they are wrong.
FacesRequest parse_faces(const std::vector<std::string>& args);

// Writes "{NAME}-{key}-{count}.png" into OUTDIR for every face of the first face's size and
// prints each file written on `out`. Gives 0 when all were written and 1 when a face could not
// be read or written (each named on `err`). A painting that cannot be restored, a missing face
// file or a position the canvas cannot grow to throws.
int run_faces(const FacesRequest& request, std::ostream& out, std::ostream& err);

}  // namespace kestrune::cli
