// Charset conversion through iconv, on the systems that have it.
#ifndef _WIN32

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/charset.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace kestrune {

std::string convert_to_utf8(const std::string& body, const std::string& charset,
                            const std::string& url, std::size_t max_body) {
    const iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw IoError("无法识别回答的字符集 " + charset + "：" + url);
    const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    const auto too_large = [&] {
        return IoError("回答内容转换为 UTF-8 后超过上限（" + size_text(max_body) + "）：" + url);
    };

    // One byte past the cap tells a text that fills it exactly from one that outgrows it.
    const std::size_t cap = max_body + 1;
    std::string out(std::min(body.size() * 2 + 16, cap), '\0');
    std::size_t used = 0;
    // One step of iconv into the free end of `out`, growing it when full. A null input flushes
    // the shift state once the whole body has gone through.
    auto step = [&](char** in, std::size_t* in_left) {
        for (;;) {
            char* dest = out.data() + used;
            std::size_t out_left = out.size() - used;
            const std::size_t result = iconv(cd, in, in_left, &dest, &out_left);
            const int error = errno;
            used = out.size() - out_left;
            if (result != static_cast<std::size_t>(-1)) return;
            if (error != E2BIG) throw IoError("回答内容不是有效的 " + charset + " 文本：" + url);
            if (out.size() >= cap) throw too_large();
            out.resize(std::min(out.size() * 2, cap));
        }
    };
    char* in = const_cast<char*>(body.data());
    std::size_t in_left = body.size();
    step(&in, &in_left);
    step(nullptr, nullptr);
    if (used > max_body) throw too_large();
    out.resize(used);
    return out;
}

}  // namespace kestrune

#endif
