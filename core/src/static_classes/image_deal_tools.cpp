// The restore applied to work items: export, preview and the separate cut-outs.
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "base/errors.h"
#include "base/translation.h"
#include "image/png_codec.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"
#include "static_classes/restore_footprint.h"
#include "structs_classes/per_info.h"
#include "structs_classes/run_inputs.h"

namespace kestrune {

RestoreOutcome ImageWork::restore_tool(const PerInfo& now_info, PngCompression mode) {
    return save_encoded(now_info, restore_encoded(now_info, mode));
}

Image ImageWork::restore_item(const PerInfo& now_info, const StopCheck& stop) {
    const bool forced = !now_info.get_is_able_work() && now_info.must_able();
    return velmora_paint_restore(files::from_utf8(now_info.mesh_path()),
                                 files::from_utf8(now_info.tex_path()), forced, stop);
}

namespace {

// An allocation that failed is this painting's failure, told with the sizes that asked for it;
// any other failure passes as it is.
std::exception_ptr restore_failure(const PerInfo& item) {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return std::make_exception_ptr(RuntimeFailure(out_of_memory_text(item)));
    } catch (...) {
        return std::current_exception();
    }
}

}  // namespace

EncodedPainting ImageWork::restore_encoded(const PerInfo& now_info, PngCompression mode,
                                           const StopCheck& stop) {
    EncodedPainting out;
    Image painting;
    try {
        painting = restore_item(now_info, stop);
    } catch (...) {
        out.restore_error = restore_failure(now_info);
        return out;
    }
    try {
        out.png = encode_png(std::move(painting), mode);
    } catch (...) {
        painting = Image();  // the largest thing held, should the encoder not have let it go
        out.encode_error = restore_failure(now_info);
    }
    return out;
}

RestoreOutcome ImageWork::save_encoded(const PerInfo& now_info, const EncodedPainting& painting) {
    // The failures come in the order a plain restore and save meet them.
    try {
        if (painting.restore_error) std::rethrow_exception(painting.restore_error);
        const fs::path target = files::from_utf8(now_info.save_path());
        check_image_target(target);
        RunInputs own;
        own.add_item(now_info);
        own.check(target);
        if (painting.encode_error) std::rethrow_exception(painting.encode_error);
        files::write_atomic(target, painting.png);
    } catch (const RuntimeFailure& e) {
        return {false, e.what()};
    } catch (const ValueError& e) {
        return {false, std::string("math") + e.what()};
    } catch (const InputOverwriteError& e) {
        return {false, e.what()};
    }
    return {true, fill(tr("成功还原：{name}"), {{"name", now_info.cn_name()}})};
}

Fitted ImageWork::restore_tool_no_save(const fs::path& mesh_path, const fs::path& pic_path,
                                       int width, int height) {
    return pic_size_transform(velmora_paint_restore(mesh_path, pic_path), width, height);
}

void ImageWork::split_only_one(const PerInfo& target, const fs::path& save_path) {
    const bool forced = target.must_able();
    const SpiltOnly split = spilt_only(files::from_utf8(target.mesh_path()),
                                       files::from_utf8(target.tex_path()), forced);
    if (forced) {
        save_image(split.image,
                   save_path / files::from_utf8(PerInfo::export_file_name(target.cn_name())));
        return;
    }
    // Faces come in pairs that cover one rectangle each: the first of each pair is written.
    int count = 1;
    for (std::size_t i = 0; i < split.pieces.size(); i += 2, ++count) {
        const std::string name =
            PerInfo::export_file_name(target.cn_name() + "-" + std::to_string(count));
        save_image(split.pieces.piece(i).cut, save_path / files::from_utf8(name));
    }
}

}  // namespace kestrune
