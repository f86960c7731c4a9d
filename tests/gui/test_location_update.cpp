// The localisation update dialog: the source list, fetching from a local server on a worker,
// loading a file, and the three merges writing names.json in the compact form.
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include "dialog_driving.h"
#include "frame_classes/dialogs/location_update.h"
#include "gui_test_support.h"
#include "platform/files.h"
#include "silent_server.h"
#include "structs_classes/data_files.h"

#include "../core/local_http_server.h"

namespace kestrune::testing {
namespace {

namespace fs = std::filesystem;
using json::Json;

// Types a text into a text-entry dialog and confirms it, or cancels the dialog; keeps the
// text the dialog proposed.
class AnswerText : public wxExpectModalBase<wxTextEntryDialog, AnswerText> {
  public:
    // `proposal` may be null; otherwise it must outlive the dialog, since it is written when the
    // dialog is invoked.
    explicit AnswerText(wxString text, wxString* proposal = nullptr)
        : text_(std::move(text)), proposal_(proposal) {}
    static AnswerText cancel(wxString* proposal = nullptr) {
        AnswerText a(wxEmptyString, proposal);
        a.ok_ = false;
        return a;
    }

  protected:
    // The proposed text is taken before SetValue() replaces it and before the cancel branch, so a
    // cancelled dialog reports it too. The returned id is what the dialog's ShowModal() gives its
    // caller.
    int OnInvoked(wxTextEntryDialog* dialog) const override {
        if (proposal_) *proposal_ = dialog->GetValue();
        if (!ok_) return wxID_CANCEL;
        dialog->SetValue(text_);
        return wxID_OK;
    }

  private:
    wxString text_;
    wxString* proposal_;
    bool ok_ = true;
};

// Compared with the fixture's names (a=甲, b=乙) it has one entry of each kind: "b" is the same, "a"
// differs, "x" is new. "x" stands before "b" so that tests can tell file order from sorted order.
const char* const loaded_table = R"({"a": "甲甲", "x": "新", "b": "乙"})";
const char* const groups_after_load =
    "已经存在的本地化资源（1）|覆盖原有的本地化资源（1）|新增的的本地化资源（1）";

// `names_` and names.json start out equal, so a later difference between them and the starting
// state comes from the dialog or from the test itself.
class LocationUpdateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        names_.set("a", "甲");
        names_.set("b", "乙");
        json::write_compact(work_.assets() / "names.json", names_.to_json());
        table_file_ = work_.path() / "table.json";
        files::write_atomic(table_file_, std::string(loaded_table));
    }
    void TearDown() override {
        if (dialog_) dialog_->Destroy();
        pump_events();
    }

    // Sources have to be filled in before this call, since the dialog builds its list from them. A
    // test that opens several dialogs destroys each one first, because `dialog_` tracks only the
    // latest.
    void open() {
        dialog_ = new LocationUpdate(nullptr, names_, work_.path(), sources_, desktop_);
        dialog_->Show();
        pump_events();
    }
    wxWindow* find(const char* name) { return wxWindow::FindWindowByName(name, dialog_); }
    wxListBox* list() { return dynamic_cast<wxListBox*>(find("m_listBox_select")); }
    std::string status() { return find("m_staticText_info")->GetLabel().utf8_string(); }
    // Runs the handler directly and returns when it is done, so a message box it opens appears
    // inside this call and must be expected around it. The event also reaches a disabled button;
    // tests that care check IsEnabled() themselves.
    void press(const char* name) {
        wxWindow* button = find(name);
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    // SetSelection() sends no event of its own, so the double click is built by hand with the row
    // and its text, as a native one would carry them.
    void double_click(int row) {
        list()->SetSelection(row);
        wxCommandEvent event(wxEVT_LISTBOX_DCLICK, list()->GetId());
        event.SetEventObject(list());
        event.SetInt(row);
        event.SetString(list()->GetString(row));
        list()->ProcessWindowEvent(event);
    }
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (const wxString& row : list()->GetStrings()) out.push_back(row.utf8_string());
        return out;
    }
    // The texts of the group nodes, joined by '|'.
    std::string groups() {
        auto* tree = dynamic_cast<wxTreeCtrl*>(find("m_treeCtrl_info"));
        std::string out;
        wxTreeItemIdValue cookie;
        // Walks the root's direct children only, not the entries below them; with no groups the
        // result is an empty string.
        for (auto item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie))
            out += (out.empty() ? "" : "|") + tree->GetItemText(item).utf8_string();
        return out;
    }
    // Loads the table file through the scripted chooser.
    void load_table_file() {
        // The answer has to be queued before the press, because the handler asks the chooser while
        // press() is still running.
        desktop_.open_file_answers.push_back(wxString::FromUTF8(files::to_utf8(table_file_)));
        press("m_button_load_file");
    }
    std::string names_file_text() { return files::read_file(work_.assets() / "names.json"); }

    TempWorkPath work_;
    ScriptedDesktop desktop_;
    NamesTable names_;
    Json sources_ = Json::object();
    fs::path table_file_;
    wxWeakRef<LocationUpdate> dialog_;
};

TEST_F(LocationUpdateTest, LayoutAndSources) {
    sources_ = {{"一", "http://a"}, {"二", "http://b"}};
    open();
    EXPECT_EQ(dialog_->GetTitle().utf8_string(), "更新本地化文件");
    EXPECT_EQ(dialog_->GetSize(), wxSize(628, 256));
    // "None" is the text before anything was loaded; a cancelled chooser leaves it in place.
    EXPECT_EQ(status(), "None");
    EXPECT_EQ(rows(), (std::vector<std::string>{"一", "二"}));
    EXPECT_EQ(dialog_->exist_size(), 2);
    for (const char* name :
         {"m_bpButton_remove", "m_bpButton_add", "m_button_load_file", "m_treeCtrl_info",
          "m_button_apply_all", "m_button_apply_new", "m_button_apply_cover", "m_button_cancel"})
        EXPECT_NE(find(name), nullptr) << name;
}

TEST_F(LocationUpdateTest, AddingASourceAsksAgainForATakenLabel) {
    sources_ = {{"一", "http://a"}, {"二", "http://b"}};
    open();
    wxString first, second, caption, message;
    // The expected dialogs come in this order: a label that is taken, the error, the label again,
    // then the address.
    wxTEST_DIALOG(press("m_bpButton_add"), AnswerText(wxString::FromUTF8("二"), &first),
                  ExpectMessageBox(wxID_OK, &caption, &message),
                  AnswerText(wxString::FromUTF8("三"), &second),
                  AnswerText(wxS("http://c/names.json")));
    // The proposal is the number of sources plus one, here 2 + 1 = 3. It is the same the second
    // time because the refused label added nothing.
    EXPECT_EQ(first.utf8_string(), "本地化资源-3");
    EXPECT_EQ(second.utf8_string(), "本地化资源-3");
    EXPECT_EQ(caption.utf8_string(), "错误");
    EXPECT_EQ(message.utf8_string(), "该标签已经存在！");
    EXPECT_EQ(json::to_compact(sources_),
              json::to_compact(
                  Json{{"一", "http://a"}, {"二", "http://b"}, {"三", "http://c/names.json"}}));
    // The new source goes to the end. Sorted by code point, "三" would come before "二", so this
    // also shows that insertion order is kept.
    EXPECT_EQ(rows(), (std::vector<std::string>{"一", "二", "三"}));
    EXPECT_EQ(dialog_->exist_size(), 3);
    // The same address, not just equal content: the dialog edits the caller's object in place.
    EXPECT_EQ(&dialog_->get_local_data(), &sources_);
}

TEST_F(LocationUpdateTest, CancellingAddsNothing) {
    sources_ = {{"一", "http://a"}};
    open();
    // Cancelled at the label prompt, after the error had brought that prompt up a second time.
    wxTEST_DIALOG(press("m_bpButton_add"), AnswerText(wxString::FromUTF8("一")),
                  ExpectMessageBox(wxID_OK), AnswerText::cancel());
    // Cancelled at the address prompt: the label was accepted by then, yet no entry without an
    // address may remain.
    wxTEST_DIALOG(press("m_bpButton_add"), AnswerText(wxString::FromUTF8("二")),
                  AnswerText::cancel());
    EXPECT_EQ(sources_.size(), 1u);
    EXPECT_EQ(rows(), (std::vector<std::string>{"一"}));
    EXPECT_EQ(dialog_->exist_size(), 1);
}

TEST_F(LocationUpdateTest, RemovingASource) {
    sources_ = {{"一", "http://a"}, {"二", "http://b"}};
    open();
    press("m_bpButton_remove");  // nothing selected
    EXPECT_EQ(sources_.size(), 2u);
    list()->SetSelection(0);
    press("m_bpButton_remove");
    EXPECT_EQ(json::to_compact(sources_), json::to_compact(Json{{"二", "http://b"}}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"二"}));
    // The number follows the current count: one source is left, so 1 + 1 = 2 is proposed.
    wxString proposal;
    wxTEST_DIALOG(press("m_bpButton_add"), AnswerText::cancel(&proposal));
    EXPECT_EQ(proposal.utf8_string(), "本地化资源-2");
}

TEST_F(LocationUpdateTest, LoadingAFile) {
    open();
    // An empty answer stands for a chooser that was dismissed; the request is still recorded and
    // can be examined.
    desktop_.open_file_answers.push_back(std::nullopt);
    press("m_button_load_file");
    EXPECT_EQ(status(), "None");
    ASSERT_EQ(desktop_.requests.size(), 1u);
    const ChooserRequest& request = desktop_.requests[0];
    EXPECT_EQ(request.message.utf8_string(), "选择json文件");
    EXPECT_EQ(request.default_dir.utf8_string(), files::to_utf8(work_.path()));
    EXPECT_EQ(request.default_name, wxS("Names.json"));
    EXPECT_EQ(request.wildcard, wxS("*.json"));
    EXPECT_EQ(request.style, wxFD_OPEN | wxFD_CHANGE_DIR | wxFD_PREVIEW | wxFD_FILE_MUST_EXIST);

    load_table_file();
    EXPECT_EQ(status(), "加载完成！来自本地文件");
    EXPECT_EQ(groups(), groups_after_load);
    // The keys keep the order of the file, with "x" before "b".
    EXPECT_EQ(dialog_->local_work().keys(), (std::vector<std::string>{"a", "x", "b"}));
}

TEST_F(LocationUpdateTest, AFileThatIsNoTableIsRefusedWithAMessage) {
    open();
    // A valid table is loaded first, so that each refusal has something to leave untouched.
    load_table_file();
    // Four ways to fail: valid JSON of the wrong type, an object with one value that is no string,
    // text that does not parse, and a file that does not exist.
    const struct {
        const char* name;
        const char* content;  // nullptr: the file is missing
        const char* says;
    } cases[] = {
        {"list.json", R"(["a", "b"])", "不是一个 JSON 对象"},
        {"number.json", R"({"c": "丙", "d": 5})", "“d”的值不是字符串"},
        {"text.json", "not json", "cannot parse"},
        {"missing.json", nullptr, "missing.json"},
    };
    for (const auto& c : cases) {
        const fs::path file = work_.path() / c.name;
        if (c.content) files::write_atomic(file, std::string(c.content));
        desktop_.open_file_answers.push_back(wxString::FromUTF8(files::to_utf8(file)));
        wxString caption, message;
        wxTEST_DIALOG(press("m_button_load_file"), ExpectMessageBox(wxID_OK, &caption, &message));
        EXPECT_EQ(caption.utf8_string(), "错误") << c.name;
        // The shared sentence says that nothing was loaded; `says` then has to give the particular
        // cause.
        EXPECT_NE(message.utf8_string().find("没有加载任何数据"), std::string::npos) << c.name;
        EXPECT_NE(message.utf8_string().find(c.says), std::string::npos) << message.utf8_string();
        // The earlier table is still there whole. For number.json this also means that the valid
        // "c" ahead of the bad "d" was not taken.
        EXPECT_EQ(json::to_compact(dialog_->load_data()),
                  json::to_compact(Json::parse(loaded_table)));
        EXPECT_EQ(groups(), groups_after_load);
    }
}

TEST_F(LocationUpdateTest, ApplyMergesAndWritesTheCompactForm) {
    // The three buttons differ in what they take from the table: all takes the changed "a" and the
    // new "x", new takes only "x" and leaves "a" as 甲, cover takes only "a" and leaves "x" out.
    const struct {
        const char* button;
        const char* written;
    } cases[] = {
        {"m_button_apply_all", R"({"a": "\u7532\u7532", "b": "\u4e59", "x": "\u65b0"})"},
        {"m_button_apply_new", R"({"a": "\u7532", "b": "\u4e59", "x": "\u65b0"})"},
        {"m_button_apply_cover", R"({"a": "\u7532\u7532", "b": "\u4e59"})"},
    };
    for (const auto& c : cases) {
        // The previous round merged into both the table and the file, so both are put back before
        // the next dialog opens.
        names_ = NamesTable();
        names_.set("a", "甲");
        names_.set("b", "乙");
        json::write_compact(work_.assets() / "names.json", names_.to_json());
        open();
        load_table_file();
        wxString caption, message;
        wxTEST_DIALOG(press(c.button), ExpectMessageBox(wxID_OK, &caption, &message));
        EXPECT_EQ(message.utf8_string(), "完成!");
        EXPECT_EQ(caption.utf8_string(), "信息");
        EXPECT_EQ(status(), "正在更新数据...");
        EXPECT_EQ(names_file_text(), c.written) << c.button;
        EXPECT_EQ(json::to_compact(names_.to_json()), c.written) << c.button;
        // A successful save hides the dialog but does not delete it, so the test destroys it
        // before opening the next.
        EXPECT_FALSE(dialog_->IsShown()) << c.button;
        dialog_->Destroy();
        pump_events();
    }
}

// Another window saved names after this one read the table: the merge keeps them, and this
// window's table then holds them too.
TEST_F(LocationUpdateTest, ApplyKeepsWhatAnotherWindowSaved) {
    open();
    load_table_file();
    // Written after the dialog is open and its table loaded, so this window's names no longer
    // match the file.
    json::write_compact(work_.assets() / "names.json",
                        Json::parse(R"({"a": "甲", "b": "乙乙", "y": "另"})"));
    wxTEST_DIALOG(press("m_button_apply_all"), ExpectMessageBox(wxID_OK));
    // "a" comes from the loaded table. "b" stays 乙乙, as the other window saved it: the loaded 乙
    // equals what this window already had and so counts as no change. "y" was in the file before
    // the merge, so the new "x" follows it.
    const char* const written =
        R"({"a": "\u7532\u7532", "b": "\u4e59\u4e59", "y": "\u53e6", "x": "\u65b0"})";
    EXPECT_EQ(names_file_text(), written);
    EXPECT_EQ(json::to_compact(names_.to_json()), written);
}

TEST_F(LocationUpdateTest, ApplyWithoutATableRewritesTheFile) {
    // The indented form differs from the compact one in its text alone, so the comparison below
    // shows that the file was really written again.
    json::write_indented(work_.assets() / "names.json", names_.to_json());
    open();
    wxTEST_DIALOG(press("m_button_apply_all"), ExpectMessageBox(wxID_OK));
    EXPECT_EQ(names_file_text(), R"({"a": "\u7532", "b": "\u4e59"})");
    EXPECT_EQ(names_.size(), 2u);
}

// A save that failed changes nothing that the next one compares with: pressed again once the
// cause is gone, it writes the merge, and the table held meanwhile was the saved one.
TEST_F(LocationUpdateTest, AFailedWriteKeepsTheDialogOpenAndARetrySavesTheMerge) {
    const fs::path file = work_.assets() / "names.json";
    // A folder where the lock file or the file itself must go: the save must fail.
    for (const fs::path& blocked : {work_.assets() / ".names.json.lock", file}) {
        SCOPED_TRACE(files::to_utf8(blocked));
        // Puts the file back to the starting names, since a former round saved its merge there. In
        // the second round `blocked` is this very file, which is then removed and replaced by a
        // folder.
        json::write_compact(file, names_.to_json());
        // Removing a path that does not exist is no error, so this works whether or not a lock
        // file is there.
        fs::remove(blocked);
        fs::create_directory(blocked);
        open();
        load_table_file();
        wxString caption, message;
        wxTEST_DIALOG(press("m_button_apply_all"), ExpectMessageBox(wxID_OK, &caption, &message));
        EXPECT_EQ(caption.utf8_string(), "错误");
        // The message has to name the path that stood in the way.
        EXPECT_NE(message.utf8_string().find(files::to_utf8(blocked)), std::string::npos);
        EXPECT_TRUE(dialog_->IsShown());
        // The merge must not reach the table in memory before it is on disk; otherwise the retry
        // would no longer see "x" as new.
        EXPECT_FALSE(names_.contains("x"));

        // The folder is empty, so a plain remove is enough. In the second round this leaves no
        // names.json at all, and the retry has to create it with the merged names.
        fs::remove(blocked);
        wxTEST_DIALOG(press("m_button_apply_all"), ExpectMessageBox(wxID_OK));
        EXPECT_FALSE(dialog_->IsShown());
        EXPECT_EQ(load_names(file).find("x"), "新");
        EXPECT_EQ(load_names(file).find("a"), "甲甲");
        EXPECT_EQ(names_, load_names(file));
        dialog_->Destroy();
        pump_events();
        // Only the table in memory is reset here; the next round writes it to the file before
        // opening its dialog.
        names_.erase("x");
        names_.set("a", "甲");
    }
}

TEST_F(LocationUpdateTest, TheModalRunEnds) {
    const struct {
        const char* button;
        int code;
    } cases[] = {{"m_button_apply_all", wxID_OK}, {"m_button_cancel", wxID_CANCEL}};
    for (const auto& c : cases) {
        LocationUpdate dialog(nullptr, names_, work_.path(), sources_, desktop_);
        // The check queued below may run when the dialog is already gone, so it holds a weak
        // reference instead of a plain one.
        wxWeakRef<LocationUpdate> alive(&dialog);
        // The button is pressed once the modal run has begun: when events queued before
        // ShowModal() run differs between toolkits.
        bool pressed = false;
        // Idle events keep coming, and some may arrive before the modal loop runs, so the handler
        // waits for IsModal() and then acts once.
        dialog.Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
            event.Skip();
            if (pressed || !dialog.IsModal()) return;
            pressed = true;
            dialog.CallAfter([&] {
                wxWindow* button = wxWindow::FindWindowByName(c.button, &dialog);
                wxCommandEvent click(wxEVT_BUTTON, button->GetId());
                // Applying ends with a message box that must be expected; cancelling shows none,
                // and expecting one there would fail.
                if (c.code == wxID_OK) {
                    wxTEST_DIALOG(button->ProcessWindowEvent(click), ExpectMessageBox(wxID_OK));
                } else {
                    button->ProcessWindowEvent(click);
                }
                // Should the button not end the run, this does, and the code tells. (A run that
                // was ended has its code, and on Windows still reads as modal until it returns.)
                dialog.CallAfter([alive] {
                    // A return code of 0 means that nothing has ended the run yet. The -1 given
                    // then matches neither expected code, so the comparison fails instead of the
                    // test hanging.
                    if (alive && alive->IsModal() && alive->GetReturnCode() == 0)
                        alive->EndModal(-1);
                });
            });
        });
        EXPECT_EQ(dialog.ShowModal(), c.code) << c.button;
        // Runs what is still queued while the dialog is in scope.
        pump_events();
    }
}

// The handlers run after serve() has returned, so they hold their own copies of the status and the
// body.
void routes(httplib::Server& s) {
    auto serve = [&s](const char* path, int status, std::string body) {
        s.Get(path, [status, body](const httplib::Request&, httplib::Response& r) {
            r.status = status;
            r.set_content(body, "application/json");
        });
    };
    serve("/names", 200, loaded_table);
    // The body would be a valid table, so refusing this answer has to rest on the status code
    // alone.
    serve("/missing", 404, R"({"a": "无"})");
    serve("/text", 200, "<html>not json</html>");
    serve("/number", 200, R"({"a": "甲", "b": 2})");
    serve("/list", 200, R"(["a"])");
}

TEST_F(LocationUpdateTest, FetchingASource) {
    LocalHttpServer server(routes);
    sources_ = {{"源", server.url("/names")}};
    open();
    double_click(0);
    // The fetch runs on a worker and its result arrives through the event loop. Nothing has been
    // pumped since the double click, so the dialog still has to show the loading text.
    EXPECT_EQ(status(), "加载中，请稍后~~");
    ASSERT_TRUE(pump_until([&] { return !dialog_->fetching(); }));
    // The source's label is part of the message: "来自", then the label "源", then "提供的本地化方案".
    EXPECT_EQ(status(), "加载完成！来自源提供的本地化方案");
    EXPECT_EQ(groups(), groups_after_load);
    EXPECT_EQ(json::to_compact(dialog_->load_data()), json::to_compact(Json::parse(loaded_table)));
    EXPECT_TRUE(list()->IsEnabled());
}

TEST_F(LocationUpdateTest, AFailedFetchChangesNothing) {
    LocalHttpServer server(routes);
    const struct {
        std::string address;
        std::string says;
    } cases[] = {
        {server.url("/missing"), "回答了状态码 404"},
        {server.url("/text"), "的内容不是 JSON"},
        {server.url("/number"), "“b”的值不是字符串"},
        {server.url("/list"), "不是一个 JSON 对象"},
        {"file:///etc/passwd", "不支持的地址：file:///etc/passwd"},
        {"", "地址为空"},
        {"http://127.0.0.1:1/names", "无法获取 http://127.0.0.1:1/names"},
    };
    // "good" takes row 0, which puts cases[i] under the label "bad" + i in row i + 1. It is
    // fetched first, so that each failure has a table and groups to leave alone.
    sources_ = {{"good", server.url("/names")}};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        sources_["bad" + std::to_string(i)] = cases[i].address;
    open();
    double_click(0);
    ASSERT_TRUE(pump_until([&] { return !dialog_->fetching(); }));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string label = "bad" + std::to_string(i);
        wxString message;
        // The failure may be reported only when the worker's result is delivered, so the pumping
        // belongs inside the part that expects the message box.
        wxTEST_DIALOG(
            {
                double_click(static_cast<int>(i) + 1);
                pump_until([&] { return !dialog_->fetching(); });
            },
            ExpectMessageBox(wxID_OK, nullptr, &message));
        EXPECT_NE(message.utf8_string().find(cases[i].says), std::string::npos)
            << message.utf8_string();
        // The status tells that nothing came, instead of still saying that it is coming.
        EXPECT_EQ(status(), "加载失败！来自" + label + "的本地化方案没有加载");
        EXPECT_EQ(groups(), groups_after_load);
        EXPECT_EQ(json::to_compact(dialog_->load_data()),
                  json::to_compact(Json::parse(loaded_table)));
    }
}

// A server that takes the connection and never answers: the window keeps answering (a timer
// fires) with the list disabled and "加载文件" turned into "停止加载", and closing the dialog
// ends the fetch, long before its time-out, without waiting for it.
TEST_F(LocationUpdateTest, AFetchWaitingOnASilentServerKeepsTheWindowAlive) {
    const SilentServer silent;
    // Without a port there is no listener, and the test would meet a refused connection instead of
    // a silent one.
    ASSERT_NE(silent.port(), 0);
    sources_ = {{"静", "http://127.0.0.1:" + std::to_string(silent.port()) + "/n"}};
    open();

    double_click(0);
    EXPECT_TRUE(dialog_->fetching());
    EXPECT_EQ(status(), "加载中，请稍后~~");
    EXPECT_FALSE(list()->IsEnabled());
    EXPECT_TRUE(find("m_button_load_file")->IsEnabled());
    EXPECT_EQ(find("m_button_load_file")->GetLabel().utf8_string(), "停止加载");
    // The timer can fire only if the event loop keeps turning. That the fetch is still running
    // afterwards shows that the timer did not merely fire once the fetch was over.
    bool fired = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { fired = true; });
    timer.StartOnce(100);
    EXPECT_TRUE(pump_until([&] { return fired; }));
    EXPECT_TRUE(dialog_->fetching());

    // Nothing is pumped between this call and the checks, so Close() itself has to give up the
    // fetch and enable the list.
    dialog_->Close();
    EXPECT_FALSE(dialog_->fetching());
    EXPECT_TRUE(list()->IsEnabled());
    dialog_->Destroy();
    // The worker may outlive the dialog for a moment. The desktop counts it, so its end can be
    // awaited after the dialog was destroyed.
    EXPECT_TRUE(pump_until([&] { return desktop_.background().running() == 0; }));
}

// "停止加载" ends a fetch that waits on a silent server: the worker gives up (long before the
// time-out), what it hands back is dropped, and the button loads files again.
TEST_F(LocationUpdateTest, StoppingAFetchFromASilentServer) {
    const SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    sources_ = {{"静", "http://127.0.0.1:" + std::to_string(silent.port()) + "/n"}};
    open();

    double_click(0);
    ASSERT_TRUE(dialog_->fetching());
    // During a fetch this button stops it instead of opening the chooser; the checks that follow
    // run without pumping, so the dialog has to change back within the click.
    press("m_button_load_file");
    EXPECT_FALSE(dialog_->fetching());
    EXPECT_EQ(status(), "已停止加载");
    EXPECT_EQ(find("m_button_load_file")->GetLabel().utf8_string(), "加载文件");
    EXPECT_TRUE(find("m_button_load_file")->IsEnabled());
    EXPECT_TRUE(list()->IsEnabled());
    EXPECT_TRUE(desktop_.requests.empty());  // stopping opened no chooser

    {
        // The cancelled worker's outcome (a failure) must not reach the dialog as a message.
        const ForbidDialogs no_dialogs;
        // The worker has to finish first, and the pump after it delivers whatever it queued; only
        // then does the absence of a message box prove anything.
        EXPECT_TRUE(pump_until([&] { return desktop_.background().running() == 0; }));
        pump_events();
    }
    // The late outcome changed neither the status nor the tree, which is still empty because no
    // table was loaded so far.
    EXPECT_EQ(status(), "已停止加载");
    EXPECT_EQ(groups(), "");

    load_table_file();
    EXPECT_EQ(status(), "加载完成！来自本地文件");
    EXPECT_EQ(groups(), groups_after_load);

    // A fetch can be started, and stopped, again.
    double_click(0);
    EXPECT_EQ(find("m_button_load_file")->GetLabel().utf8_string(), "停止加载");
    press("m_button_load_file");
    EXPECT_EQ(status(), "已停止加载");
    // Stopping drops only the fetch: the table loaded from the file before it stays in the tree.
    EXPECT_EQ(groups(), groups_after_load);
    // Waits for the second worker as well, so that it does not outlast the server and the desktop
    // it uses.
    EXPECT_TRUE(pump_until([&] { return desktop_.background().running() == 0; }));
}

}  // namespace
}  // namespace kestrune::testing
