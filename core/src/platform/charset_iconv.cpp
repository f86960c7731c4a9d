// Charset conversion through iconv, and the environment locale's charset, on the systems that
// have them.
#ifndef _WIN32

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/charset.h"

namespace kestrune {

Utf8Conversion to_utf8_from(std::string_view body, const std::string& charset,
                            std::size_t max_size) {
    using Fault = Utf8Conversion::Fault;
    const iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return {Fault::unknown_charset, {}};
    const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);

    // One byte past the cap tells a text that fills it exactly from one that outgrows it.
    const std::size_t cap = max_size + 1;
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
            if (result != static_cast<std::size_t>(-1)) return Fault::none;
            if (error != E2BIG) return Fault::invalid_text;
            if (out.size() >= cap) return Fault::too_large;
            out.resize(std::min(out.size() * 2, cap));
        }
    };
    char* in = const_cast<char*>(body.data());
    std::size_t in_left = body.size();
    Fault fault = step(&in, &in_left);
    if (fault == Fault::none) fault = step(nullptr, nullptr);
    if (fault == Fault::none && used > max_size) fault = Fault::too_large;
    if (fault != Fault::none) return {fault, {}};
    out.resize(used);
    return {Fault::none, std::move(out)};
}

std::string system_charset() {
    // The locale that setlocale(LC_CTYPE, "") would choose, asked for on its own: the process
    // may keep the C locale (the command line does, the window keeps it for numbers).
    const locale_t environment = newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (environment == locale_t{}) return nl_langinfo(CODESET);  // a locale not installed
    std::string charset = nl_langinfo_l(CODESET, environment);
    freelocale(environment);
    return charset;
}

}  // namespace kestrune

#endif
