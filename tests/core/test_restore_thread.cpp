// The batch restore worker: its folder layout, the reports in order, stopping, and items that
// fail without ending the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "base/errors.h"
#include "restore_thread_support.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrune;
using kestrune::testing::RecordingReporter;
using kestrune::testing::RestoreThreadRun;
using kestrune::testing::settings;
using kestrune::testing::Strings;
using kestrune::testing::table;
using kestrune::testing::u8;

// ---- layout, as a pure function --------------------------------------------------------------

TEST(RestoreThreadLayout, CharacterFolders) {
    // Each case becomes one PerInfo and one names table, and folder is the name group_folder must
    // give for them under grouping 1.
    struct Case {
        const char* name;
        const char* cn_name;  // nullptr: no localised name
        bool use_cn;
        std::vector<NamesTable::Entry> names;
        std::string folder;
    };
    // The folder comes from the base form of the name. abc_2 drops its ending and takes the
    // table's entry for abc, while an hdn name in either case looks up its _1 form, so hdnabc_h
    // gives 丙 although hdnabc itself has an entry. A base with an empty name falls back to the
    // plain "abc", and slash, colon and star each turn into a dash, so 甲/乙:* ends as 甲-乙--.
    const std::vector<Case> cases = {
        {"abc_2", "甲二", true, {{"abc", "甲"}}, "甲"},
        {"hdnabc_h", "丙婚", true, {{"hdnabc_1", "丙"}, {"hdnabc", "错"}}, "丙"},
        {"HDNabc_g", "丁改", true, {{"HDNabc_1", "丁"}}, "丁"},
        {"abc_h", nullptr, true, {{"abc", "甲"}}, "abc"},
        {"abc", "乙", true, {}, "乙"},
        {"abc", "乙", false, {}, "abc"},
        {"abc_2", "甲二", false, {{"abc", "甲"}}, "abc"},
        {"abc_2", "甲二", true, {{"abc", ""}}, "abc"},
        {"abc_12", "甲", true, {{"abc_1", "戊"}}, "甲"},  // two digits: no variant ending
        {"abc_2", "甲二", true, {{"abc", "甲/乙:*"}}, "甲-乙--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a localised name the plain name stands in for it and the flag is false. That
        // flag is what keeps abc_h in "abc" even though the table has a name for abc.
        const PerInfo item(c.name, c.cn_name ? c.cn_name : c.name, c.cn_name != nullptr);
        EXPECT_EQ(group_folder(item, settings(1, c.use_cn, false), table(c.names)), c.folder);
    }
}

TEST(RestoreThreadLayout, MissingBaseFailsAndANameOfDotsBecomesDashes) {
    const PerInfo item("abc_2", "甲二", true);
    try {
        // The table holds the item's own entry but none for its base, so the lookup of abc is the
        // one that fails.
        group_folder(item, settings(1, true, false), table({{"abc_2", "甲二"}}));
        ADD_FAILURE() << "no KeyError";
    } catch (const KeyError& e) {
        // The key is quoted inside the message, and a run shows that text unchanged in its status
        // line.
        EXPECT_STREQ(e.what(), "'abc'");
    }
    // A folder called ".." would lead out of the output folder, so its dots are replaced as well.
    EXPECT_EQ(group_folder(item, settings(1, true, false), table({{"abc", ".."}})), "--");
}

TEST(RestoreThreadLayout, TypeFoldersInPatternOrder) {
    // Order matters where a name fits several patterns. abc_younv is an original skin and
    // abc_younv_h a wedding one, but ab_c_younv, with an underscore before the ending, falls to
    // 幼女化. A name such as abc_x that fits none of the special endings lands in 其他.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc_younv", "原皮"},   {"abc_younv_1", "皮肤"}, {"abc_younv_h", "婚纱"},
        {"abc_younv_g", "改造"}, {"abc", "原皮"},         {"ab_c_younv", "幼女化"},
        {"abc_idol", "μ兵装"},   {"abc_x", "其他"},       {"abc_1_n", "皮肤"},
    };
    for (const auto& [name, folder] : cases) {
        EXPECT_EQ(type_folder(name), folder) << name;
        // Grouping 2 works from the name alone: the table is empty here and no KeyError comes,
        // unlike grouping 1.
        EXPECT_EQ(group_folder(PerInfo(name, name), settings(2, true, false), {}), folder);
    }
}

TEST(RestoreThreadLayout, OtherGroupings) {
    const PerInfo item("abc_2", "甲二", true);
    // Each row holds the grouping, the folder for paintings and the folder for copies. Of these
    // values just 3 gives copies a folder of their own, and the unknown values 7 and -1 act like
    // 0, with everything directly in the output folder.
    const std::vector<std::tuple<int, std::string, std::string>> cases = {
        {0, "", ""}, {2, "皮肤", ""}, {3, "还原", "拷贝"}, {7, "", ""}, {-1, "", ""}};
    for (const auto& [group, restored, copied] : cases) {
        EXPECT_EQ(group_folder(item, settings(group, true, true), {}), restored) << group;
        EXPECT_EQ(copy_folder(settings(group, true, true)), copied) << group;
    }
}

// ---- runs ------------------------------------------------------------------------------------

TEST_F(RestoreThreadRun, WritesEachGroupingLayout) {
    // abc_h has no entry, so it keeps its plain name in the file and in its folder even when
    // localised names are on. hdnabc_1 is there as the base that hdnabc_h needs under grouping 1.
    names_ = table({{"abc", "甲"}, {"abc_2", "甲二"}, {"hdnabc_1", "丙"}, {"hdnabc_h", "丙婚"}});
    painting("abc_2");
    painting("hdnabc_h");
    painting("abc_h");
    // A texture without a mesh can't be restored but can be copied. A mesh without a texture can
    // be neither, so it is counted as passed over.
    texture_only("xyz");
    mesh_only("lone");

    struct Case {
        int group;
        bool use_cn;
        // The positions matter: the checks below pick each painting's file by its index, so a new
        // case must keep this order.
        Strings files;  // painting files in abc_2, hdnabc_h, abc_h order, then the copy
    };
    const std::vector<Case> cases = {
        {0, true, {"甲二.png", "丙婚.png", "abc_h.png", "xyz.png"}},
        {1, true, {"甲/甲二.png", "丙/丙婚.png", "abc/abc_h.png", "xyz.png"}},
        {1, false, {"abc/abc_2.png", "hdnabc/hdnabc_h.png", "abc/abc_h.png", "xyz.png"}},
        {2, true, {"皮肤/甲二.png", "婚纱/丙婚.png", "婚纱/abc_h.png", "xyz.png"}},
        {3, true, {"还原/甲二.png", "还原/丙婚.png", "还原/abc_h.png", "拷贝/xyz.png"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.group) + (c.use_cn ? " cn" : ""));
        // A folder of its own for each case, so that the listing holds nothing from the case
        // before.
        const fs::path out = dir_.path() / ("out" + std::to_string(++n));
        const RestoreSummary summary = run(settings(c.group, c.use_cn, true), out);
        EXPECT_TRUE(summary.failures.empty());
        EXPECT_EQ(summary.restored, 3u);
        EXPECT_EQ(summary.copied, 1u);
        EXPECT_EQ(summary.passed, 1u);
        // Passed over, yet named with the reason for the window's list.
        ASSERT_EQ(summary.passed_over.size(), 1u);
        EXPECT_EQ(summary.passed_over[0].name, "lone");
        EXPECT_EQ(summary.passed_over[0].message, "无贴图，无法拷贝");
        // The listing comes back sorted, so a sorted copy is compared and c.files keeps its order
        // for the lookups by index.
        Strings sorted = c.files;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(tree(out), sorted);
        expect_painting(out / files::from_utf8(c.files[0]), "abc_2");
        expect_painting(out / files::from_utf8(c.files[1]), "hdnabc_h");
        expect_painting(out / files::from_utf8(c.files[2]), "abc_h");
        // A copy keeps the bytes of its source, whereas a painting is compared by its image.
        EXPECT_EQ(files::read_file(out / files::from_utf8(c.files[3])),
                  files::read_file(texture_of("xyz")));
    }
}

TEST_F(RestoreThreadRun, ReportsEveryStepInOrder) {
    for (int i = 0; i < 8; ++i) painting("p" + std::to_string(i));
    for (int i = 0; i < 3; ++i) texture_only("t" + std::to_string(i));
    const fs::path out = dir_.path() / "out";
    run(settings(0, false, true), out);

    // One count over the paintings and the copies, the bar in proportion to it.
    const int progress[] = {9, 18, 27, 36, 45, 55, 64, 73, 82, 91, 100};
    Strings expected;
    // The status names the items done before this one, the progress counts this one too. The
    // percentage is rounded to the nearest: 5 of 11 is 45.45 and gives 45, 6 of 11 is 54.55 and
    // gives 55.
    for (int i = 0; i < 11; ++i) {
        expected.push_back("status 正在导出：" + std::to_string(i) + "/11");
        expected.push_back("progress " + std::to_string(progress[i]));
    }
    // The closing reports repeat progress 100 after the last item's own. The exit comes last, and
    // comes at all because nothing failed.
    expected.insert(expected.end(),
                    {"status 完成，共11", "progress 100", "open " + u8(out), "exit"});
    EXPECT_EQ(reporter_.events(), expected);
    EXPECT_EQ(tree(out).size(), 11u);
}

// The time left comes from the pace of the paintings written so far, once a few are.
TEST_F(RestoreThreadRun, SaysTheTimeLeftAfterTheFirstFew) {
    for (int i = 0; i < 5; ++i) painting("p" + std::to_string(i));
    // The worker is built here and not through run(), because the clock has to be replaced before
    // the run begins.
    RestoreThread worker(1, "restore", work_.build_able(), work_.build_unable(), reporter_,
                         settings(0, false, false), names_, u8(dir_.path() / "out"));
    // Time moves by readings and not by the real clock, so the result doesn't depend on the
    // machine's speed. It does depend on how often the worker reads the clock: one reading more or
    // less per painting changes the expected seconds.
    int ticks = 0;  // ten seconds at each reading
    worker.set_clock(
        [&] { return TimeLeft::Clock::time_point(std::chrono::seconds(10 * ticks++)); });
    worker.run();
    Strings statuses;
    // Only the status texts matter here. The seven characters cut off are the "status " that the
    // reporter puts in front.
    for (const auto& event : reporter_.events())
        if (event.starts_with("status ")) statuses.push_back(event.substr(7));
    // 3 done in 40 s: 2 left take 27 s; 4 done in 50 s: 1 left takes 13 s.
    EXPECT_EQ(statuses,
              (Strings{"正在导出：0/5", "正在导出：1/5", "正在导出：2/5",
                       "正在导出：3/5，剩余约27秒", "正在导出：4/5，剩余约13秒", "完成，共5"}));
}

TEST_F(RestoreThreadRun, EmptyAbleStillFinishes) {
    mesh_only("lone");
    texture_only("t");
    struct Case {
        bool export_copy;
        Strings events;
        Strings files;
    };
    const fs::path out = dir_.path() / "out";
    // With copying off, both items count as unrestorable and there are no steps to report. With it
    // on, both are steps, so the bar goes 50 then 100, but lone has no texture and stays in the
    // unrestorable count while t is written.
    const std::vector<Case> cases = {
        // Nothing written: no folder to look at.
        {false, {"status 完成，共0，不可还原2个", "progress 100", "exit"}, {}},
        {true,
         {"status 正在导出：0/2", "progress 50", "status 正在导出：1/2", "progress 100",
          "status 完成，共1，不可还原1个", "progress 100", "open " + u8(out), "exit"},
         {"t.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.export_copy);
        // A reporter keeps its events, so each case needs a new one to compare the whole list.
        RecordingReporter fresh;
        RestoreThread worker(1, "restore", work_.build_able(), work_.build_unable(), fresh,
                             settings(0, false, c.export_copy), names_, u8(out));
        worker.run();
        EXPECT_EQ(fresh.events(), c.events);
        EXPECT_EQ(tree(out), c.files);
        EXPECT_TRUE(worker.summary().failures.empty());
    }
}

TEST_F(RestoreThreadRun, StopDuringThirdPainting) {
    for (int i = 0; i < 5; ++i) painting("p" + std::to_string(i));
    texture_only("t");
    const fs::path out = dir_.path() / "out";
    RestoreThread worker(1, "restore", work_.build_able(), work_.build_unable(), reporter_,
                         settings(0, false, true), names_, u8(out));
    // The status for 2 done is sent before the third painting is written. The stop therefore
    // arrives in the middle of that painting, which is still finished, and the fourth is never
    // begun.
    reporter_.on_status = [&](const std::string& text) {
        if (text.starts_with("正在导出：2/")) worker.stop_(true);
    };
    worker.start();
    // A worker that was started and not yet joined refuses a second start, and the refusal leaves
    // the first run going.
    EXPECT_THROW(worker.start(), RuntimeFailure);
    // The files, the events and the summary are read after the join, when the worker's thread no
    // longer changes them.
    worker.join();
    EXPECT_FALSE(worker.running());
    EXPECT_EQ(tree(out), (Strings{"p0.png", "p1.png", "p2.png"}));
    expect_painting(out / "p2.png", "p2");
    const Strings events = reporter_.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "progress 50");  // 3 of 6 with the copy
    // A stopped run ends without the closing status, so neither the open nor the exit follows, and
    // its summary is not marked as finished.
    EXPECT_FALSE(reporter_.saw_prefix("status 完成"));
    EXPECT_FALSE(worker.summary().finished);
}

TEST_F(RestoreThreadRun, ARunKeepsTheNamesItStartedWith) {
    names_ = table({{"p0", "甲"}, {"p1", "乙"}, {"t", "丙"}});
    for (const char* name : {"p0", "p1"}) painting(name);
    texture_only("t");
    const fs::path out = dir_.path() / "out";
    // The window saves a new table while the first painting is under way.
    const NamesTable renamed = table({{"p0", "丁"}, {"p1", "戊"}, {"t", "己"}});
    // The new names reach the work list at the first status, after the run was given its items but
    // before any file is written.
    reporter_.on_status = [&](const std::string& text) {
        if (text.starts_with("正在导出：0/")) work_.apply_names(renamed);
    };
    run(settings(0, true, true), out);
    // The old names hold for the second painting and the copy as well, not just for the painting
    // that was under way. The order is that of the UTF-8 bytes.
    EXPECT_EQ(tree(out), (Strings{"丙.png", "乙.png", "甲.png"}));
    // The work list itself did change, which shows that the run was working from what it took at
    // the start.
    EXPECT_EQ(work_["p0"]->cn_name(), "丁");
    reporter_.on_status = nullptr;
    // The next run takes the new names.
    const fs::path again = dir_.path() / "again";
    // build_able and build_unable are asked again for this run, and names_ still holds the old
    // table, so the new file names come from the work list's items.
    run(settings(0, true, true), again);
    EXPECT_EQ(tree(again), (Strings{"丁.png", "己.png", "戊.png"}));
}

TEST_F(RestoreThreadRun, StopAfterFinalStatus) {
    painting("p0");
    painting("p1");
    const fs::path out = dir_.path() / "out";
    RestoreThread worker(1, "restore", work_.build_able(), work_.build_unable(), reporter_,
                         settings(0, false, false), names_, u8(out));
    // The stop is raised inside the closing status itself, when both paintings are already
    // written.
    reporter_.on_status = [&](const std::string& text) {
        if (text.starts_with("完成")) worker.stop_(true);
    };
    worker.run();
    const Strings events = reporter_.events();
    // Two events for each of the two paintings and the closing status. The second progress 100,
    // the open and the exit that would follow are held back by the stop.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[3], "progress 100");
    EXPECT_EQ(events[4], "status 完成，共2");
    EXPECT_EQ(tree(out), (Strings{"p0.png", "p1.png"}));
}

TEST_F(RestoreThreadRun, MissingBaseIsLeftOut) {
    // Bases a and c have entries and b has none, so under grouping 1 the middle painting alone
    // can't be given a folder.
    names_ = table({{"a", "甲"}, {"c", "丙"}, {"a_1", "甲一"}, {"b_1", "乙一"}, {"c_1", "丙一"}});
    painting("a_1");
    painting("b_1");
    painting("c_1");
    const fs::path out = dir_.path() / "out";
    ::testing::internal::CaptureStderr();
    const RestoreSummary summary = run(settings(1, true, false), out);
    const std::string err = ::testing::internal::GetCapturedStderr();

    const Strings events = reporter_.events();
    // Two events for each of the three paintings, one for the error, then the closing status, its
    // progress and the open.
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events[2], "status 正在导出：1/3");
    // The status carries the KeyError's text, which is the missing base and not the item. The
    // item's name is in the summary and on stderr.
    EXPECT_EQ(events[3], "status 处理出错！，为'b'");
    // A failed painting still moves the bar: two of three dealt with is 66.7, shown as 67.
    EXPECT_EQ(events[4], "progress 67");
    EXPECT_EQ(events[7], "status 完成，共2，失败1个");
    EXPECT_EQ(events.back(), "open " + u8(out));  // no exit: the count stays readable
    EXPECT_EQ(tree(out), (Strings{"丙/丙一.png", "甲/甲一.png"}));
    ASSERT_EQ(summary.failures.size(), 1u);
    EXPECT_EQ(summary.failures[0].name, "b_1");
    EXPECT_NE(err.find("b_1"), std::string::npos) << err;
    EXPECT_NE(err.find("'b'"), std::string::npos) << err;
}

TEST_F(RestoreThreadRun, FailingItemDoesNotEndTheRun) {
    const fs::path out = dir_.path() / "out";

    // The fault is a function because it has to act on files that each pass of the loop makes
    // anew.
    struct Case {
        const char* what;
        int group;
        std::function<void()> fault;
        std::string failing;
        std::string status;  // the failure's status starts with this
    };
    // The faults hit different steps: reading the mesh, decoding it (the bytes ff fe are not valid
    // UTF-8), writing the file, making its folder, and copying. The undecodable mesh is reported
    // with a text that starts with "math" and not with the item's name, so the expected status is
    // kept apart from the failing name.
    const std::vector<Case> cases = {
        {"mesh gone", 0, [&] { fs::remove(mesh_of("bb_1")); }, "bb_1", "bb_1:还原失败（"},
        {"mesh not text", 0,
         [&] { std::ofstream(mesh_of("bb_1"), std::ios::binary) << "v 1 1 0\n\xff\xfe\n"; }, "bb_1",
         "math"},
        {"target is a folder", 0, [&] { fs::create_directories(out / "bb_1.png"); }, "bb_1",
         "bb_1:还原失败（"},
        {"group folder is a file", 2, [&] { std::ofstream(out / u8"皮肤") << "x"; }, "bb_1",
         "bb_1:还原失败（"},
        {"texture gone", 0, [&] { fs::remove(texture_of("y")); }, "y", "y:拷贝失败（"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sources, output, work list and expected images all start afresh, since the fault of one
        // case would otherwise carry over into the next.
        fs::remove_all(dir_.path() / "src");
        fs::remove_all(out);
        fs::create_directories(out);
        work_ = PerWorkList();
        expected_.clear();
        painting("a");
        painting("bb_1");
        painting("c");
        texture_only("x");
        texture_only("y");
        texture_only("z");
        mesh_only("lone");  // passed over, never a failure
        // The fault comes after the items were filed, so they still count as restorable or
        // copyable and the run itself meets the trouble.
        c.fault();

        RecordingReporter reporter;
        ::testing::internal::CaptureStderr();
        const RestoreSummary summary = run(settings(c.group, false, true), out, &reporter);
        const std::string err = ::testing::internal::GetCapturedStderr();

        ASSERT_EQ(summary.failures.size(), 1u);
        EXPECT_EQ(summary.failures[0].name, c.failing);
        // Three paintings and three textures are tried and one of the six fails, whichever phase
        // it belongs to.
        EXPECT_EQ(summary.restored + summary.copied, 5u);
        EXPECT_NE(err.find(c.failing), std::string::npos) << err;
        EXPECT_TRUE(reporter.saw_prefix("status " + c.status));
        EXPECT_TRUE(reporter.saw("status 完成，共5，不可还原1个，失败1个"));
        EXPECT_TRUE(reporter.saw("open " + u8(out)));
        // One failure is enough to hold back the exit, while the output folder is still opened.
        EXPECT_FALSE(reporter.saw("exit"));
        // Neither a nor c has an ending, so grouping 2 puts them in 原皮, away from the blocked 皮肤
        // that bb_1 needs.
        const std::string a = c.group == 2 ? "原皮/a.png" : "a.png";
        const std::string cc = c.group == 2 ? "原皮/c.png" : "c.png";
        expect_painting(out / files::from_utf8(a), "a");
        expect_painting(out / files::from_utf8(cc), "c");
        for (const char* copy : {"x.png", "z.png"}) EXPECT_TRUE(fs::is_regular_file(out / copy));
        EXPECT_EQ(fs::is_regular_file(out / "y.png"), c.failing != "y");
    }
}

// A file that was filed but could not be read leaves its item unrestorable: a failure with the
// file's path, never an item left out without a word, nor one passed over as texture-less.
TEST_F(RestoreThreadRun, AnItemWhoseFileCouldNotBeReadIsAFailure) {
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "with copies" : "without copies");
        fs::remove_all(dir_.path() / "src");
        // This writes the files to disk. The entry it also makes is dropped with the old list
        // below, so that gone can be filed again once its texture has been removed.
        painting("gone");
        fs::remove(texture_of("gone"));
        work_ = PerWorkList();
        painting("a");
        work_.append_name("gone", names_);
        work_.set_tex(u8(texture_of("gone")), "gone");  // not there when it is filed
        work_.set_mesh(u8(mesh_of("gone")), "gone");
        const fs::path out = dir_.path() / (copy ? "out1" : "out0");

        RecordingReporter reporter;
        ::testing::internal::CaptureStderr();
        const RestoreSummary summary = run(settings(0, false, copy), out, &reporter);
        ::testing::internal::GetCapturedStderr();
        // The one failure is counted as such and has no part in an unrestorable count, with or
        // without copying.
        EXPECT_TRUE(reporter.saw("status 完成，共1，失败1个"));
        ASSERT_EQ(summary.failures.size(), 1u);
        EXPECT_EQ(summary.failures[0].name, "gone");
        EXPECT_EQ(summary.failures[0].message, "无法读取：" + u8(texture_of("gone")));
        EXPECT_TRUE(summary.passed_over.empty());
        EXPECT_EQ(tree(out), Strings{"a.png"});
    }
}

TEST_F(RestoreThreadRun, FoldersTheExportMadeAndLeftEmptyGoOthersStay) {
    names_ = table({{"a", "甲"}, {"b", "乙"}});
    painting("a_1");
    painting("b_1");
    fs::remove(mesh_of("b_1"));  // its folder is made, then nothing is written there
    const fs::path out = dir_.path() / "out";
    // Being empty is not reason enough to remove a folder. This one was there before the run, so
    // it has to survive the tidying.
    fs::create_directories(out / "earlier");  // empty, but not this export's
    ::testing::internal::CaptureStderr();
    const RestoreSummary summary = run(settings(1, true, false), out);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(summary.failures.size(), 1u);
    // The listing names files and not folders, so the empty folder doesn't count here and is
    // checked on its own.
    EXPECT_EQ(tree(out).size(), 1u);  // a_1's painting
    EXPECT_FALSE(fs::exists(out / files::from_utf8("乙")));
    EXPECT_TRUE(fs::is_directory(out / "earlier"));
}

TEST_F(RestoreThreadRun, MissingSettingEndsBeforeAnything) {
    painting("p0");
    json::Json s = settings(0, false, false);
    // The run reads this setting before it creates the output folder or touches an item. Its
    // absence shows up as a KeyError carrying the name of the setting.
    s.erase("use_cn");
    const fs::path out = dir_.path() / "out";
    ::testing::internal::CaptureStderr();
    run(s, out);
    ::testing::internal::GetCapturedStderr();
    // This is the whole list of events: no progress, no open and no exit follow a run that could
    // not begin.
    EXPECT_EQ(reporter_.events(), (Strings{"status 处理出错！，为'use_cn'"}));
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
