// A drop target in a Windows program of its own, for the GUI test that drags a painting out of
// the window into another program the way Explorer takes it: OLE drag and drop of CF_HDROP.
// usage: kestrune_drop_target X Y FOLDER
// It shows a small window at (X, Y) on top of the others and says on standard output, one line
// each: "ready" once the window is up, "enter" when a drag of files comes over it, then on the
// drop "dropped <path>" for each file (UTF-8), which it copies into FOLDER, and "done"; then it
// quits.
#ifdef _WIN32

#include <windows.h>

#include <ole2.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string to_utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

FORMATETC file_list_format() {
    return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

class FileDropTarget : public IDropTarget {
  public:
    explicit FileDropTarget(fs::path folder) : folder_(std::move(folder)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
            *out = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lives as long as the program.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        FORMATETC format = file_list_format();
        files_ = data->QueryGetData(&format) == S_OK;
        if (files_) say("enter");
        *effect = chosen(*effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect = chosen(*effect);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
        *effect = chosen(*effect);
        FORMATETC format = file_list_format();
        STGMEDIUM medium{};
        if (data->GetData(&format, &medium) == S_OK) {
            auto* list = static_cast<HDROP>(GlobalLock(medium.hGlobal));
            const UINT count = list ? DragQueryFileW(list, 0xFFFFFFFF, nullptr, 0) : 0;
            for (UINT i = 0; i < count; ++i) {
                std::wstring path(DragQueryFileW(list, i, nullptr, 0), L'\0');
                DragQueryFileW(list, i, path.data(), static_cast<UINT>(path.size() + 1));
                say("dropped " + to_utf8(path));
                std::error_code error;
                fs::copy_file(path, folder_ / fs::path(path).filename(),
                              fs::copy_options::overwrite_existing, error);
                if (error) say("cannot copy: " + error.message());
            }
            if (list) GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        say("done");
        PostQuitMessage(0);
        return S_OK;
    }

  private:
    DWORD chosen(DWORD allowed) const {
        return files_ && (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }

    fs::path folder_;
    bool files_ = false;
};

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count != 4) {
        std::fprintf(stderr, "usage: kestrune_drop_target X Y FOLDER\n");
        return 2;
    }
    const int x = _wtoi(args[1]);
    const int y = _wtoi(args[2]);
    FileDropTarget target{fs::path(args[3])};
    if (FAILED(OleInitialize(nullptr))) return 1;

    WNDCLASSW type{};
    type.lpfnWndProc = window_procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hbrBackground = CreateSolidBrush(RGB(200, 40, 40));
    type.lpszClassName = L"KestruneDropTarget";
    RegisterClassW(&type);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, type.lpszClassName, L"kestrune drop target",
                                  WS_POPUP | WS_VISIBLE, x, y, 160, 160, nullptr, nullptr,
                                  type.hInstance, nullptr);
    if (!window || FAILED(RegisterDragDrop(window, &target))) return 1;
    UpdateWindow(window);
    say("ready");

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    RevokeDragDrop(window);
    DestroyWindow(window);
    OleUninitialize();
    LocalFree(args);
    return 0;
}

#endif  // _WIN32
