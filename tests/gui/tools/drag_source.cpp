// A drag source in a program of its own, for the GUI tests that drop files the way a file manager
// does (XDND with text/uri-list). Usage: kestrune_drag_source X Y FILE...
// It shows a small window at (X, Y), says "ready" on standard output once the window is up,
// starts dragging FILE... when the left button goes down on it, says "done <result>" when the
// drag has ended, and quits.
#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace {

class SourceFrame : public wxFrame {
  public:
    SourceFrame(const wxArrayString& files, const wxPoint& at)
        : wxFrame(nullptr, wxID_ANY, wxS("kestrune drag source"), at, wxSize(80, 80),
                  wxBORDER_NONE | wxSTAY_ON_TOP),
          files_(files) {
        auto* panel = new wxPanel(this);
        panel->SetBackgroundColour(*wxRED);
        panel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { drag(); });
        Bind(wxEVT_SHOW, [](wxShowEvent& event) {
            event.Skip();
            if (event.IsShown()) say("ready");
        });
    }

  private:
    static void say(const char* text) {
        std::printf("%s\n", text);
        std::fflush(stdout);
    }
    void drag() {
        wxFileDataObject data;
        for (const wxString& file : files_) data.AddFile(file);
        wxDropSource source(data, this);
        const wxDragResult result = source.DoDragDrop(wxDrag_CopyOnly);
        std::printf("done %d\n", static_cast<int>(result));
        std::fflush(stdout);
        Close(true);
    }

    wxArrayString files_;
};

class SourceApp : public wxApp {
  public:
    bool OnInit() override {
        if (argc < 4) return false;
        wxArrayString files;
        for (int i = 3; i < argc; ++i) files.Add(argv[i]);
        const wxPoint at(std::atoi(argv[1].utf8_str()), std::atoi(argv[2].utf8_str()));
        (new SourceFrame(files, at))->Show();
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP(SourceApp);
