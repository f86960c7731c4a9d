// The preview worker's logic: the preview texts and pictures of each kind of item, failures with
// their reason, and the queue that lets only the newest request through.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "image/png_codec.h"
#include "painting_fixture.h"
#include "platform/files.h"
#include "static_classes/image_deal.h"
#include "temp_dir.h"
#include "thread_classes/quick_view.h"

namespace kestrune {
namespace {

using testing::TempDir;

std::string utf8(const std::filesystem::path& path) {
    return files::to_utf8(path);
}

// A texture-only item whose texture is a plain w x h picture.
std::shared_ptr<PerInfo> texture_item(const TempDir& dir, int w, int h) {
    // The item gets a texture but no mesh, so there is no painting to restore. The file name is
    // fixed, so a second call with the same folder overwrites the first picture.
    auto item = std::make_shared<PerInfo>("tex", "甲");
    const auto path = dir.path() / "tex.png";
    write_png(path, Image::filled(w, h, Rgba{200, 10, 10, 255}));
    item->set_tex_path(utf8(path));
    return item;
}

// Without a texture path there is neither a picture nor a reason in brackets, unlike the failures
// tested further down.
TEST(QuickView, EmptyTextureCannotBePreviewed) {
    const PerInfo item("abc", "某");
    const PreviewResult r = make_preview(item, 40, 30);
    EXPECT_FALSE(r.picture);
    EXPECT_EQ(r.text, "某:无法预览");
}

TEST(QuickView, UnreadyOrForcedItemShowsItsTexture) {
    TempDir dir;
    // The same item is tried with and without the force flag, and both must take the path that
    // shows the raw texture.
    for (const bool forced : {false, true}) {
        auto item = texture_item(dir, 40, 20);
        item->set_must_able(forced);
        const PreviewResult r = make_preview(*item, 10, 10);
        EXPECT_EQ(r.text, "原始文件预览：甲；尺寸：(40, 20)") << forced;
        ASSERT_TRUE(r.picture);
        // A 40 x 20 texture comes back at exactly the size of the area, 10 x 10, while the text
        // above still gives the size of the file's picture.
        EXPECT_EQ(r.picture->width(), 10);
        EXPECT_EQ(r.picture->height(), 10);
        EXPECT_EQ(r.picture->format(), PixelFormat::RGBA);
    }
}

TEST(QuickView, ReadyPaintingIsRestoredAndFitted) {
    TempDir dir;
    const auto painting = fixtures::make_painting({.width = 60, .height = 90});
    const auto paths = fixtures::write_painting(painting, dir.path());
    PerInfo item("p", "乙");
    item.set_tex_path(utf8(paths.texture));
    item.set_mesh_path(utf8(paths.mesh));
    // Checked first because an item that is not ready would get the texture preview, and the
    // expectations below would then fail for another reason.
    ASSERT_TRUE(item.get_is_able_work());

    const PreviewResult r = make_preview(item, 40, 30);
    EXPECT_EQ(r.text, "可还原立绘预览：乙；尺寸：(60, 90)");
    ASSERT_TRUE(r.picture);
    // The expected picture is the fixture's known result put through the same fitting, so this
    // compares the restoration pixel by pixel and not the scaling itself.
    EXPECT_EQ(*r.picture, ImageWork::pic_size_transform(painting.expected, 40, 30).image);
}

TEST(QuickView, AreaWithoutSizeGivesOnlyTheText) {
    TempDir dir;
    const auto item = texture_item(dir, 8, 6);
    // One side of zero is enough to leave out the picture, and negative sides count the same. The
    // text must still give the texture's own size, 8 x 6.
    for (const auto& [w, h] : {std::pair{0, 30}, std::pair{30, 0}, std::pair{-1, -1}}) {
        const PreviewResult r = make_preview(*item, w, h);
        EXPECT_FALSE(r.picture) << w << "x" << h;
        EXPECT_EQ(r.text, "原始文件预览：甲；尺寸：(8, 6)");
    }
}

TEST(QuickView, FailureSaysWhyOnTheTextAndStandardError) {
    TempDir dir;
    const std::string good_tex = utf8(dir.path() / "good.png");
    write_png(files::from_utf8(good_tex), Image::filled(8, 8, Rgba{1, 2, 3, 255}));
    // Each case breaks another step: reading the texture, a mesh that has no vertices, and a face
    // that refers to vertices 2 and 3 where only one exists.
    struct Case {
        const char* what;
        std::string tex, mesh, reason_part;
    } cases[] = {
        {"texture that is no PNG", dir.touch("bad.png", "not a png"), "", "bad.png"},
        {"mesh without vertices", good_tex, dir.touch("empty-mesh.obj", "g x\n"), "no vertices"},
        {"face past the vertices", good_tex,
         dir.touch("face-mesh.obj", "v 1 1 0\nf 1/1/1 2/2/2 3/3/3\n"), "face 1"},
    };
    for (const Case& c : cases) {
        PerInfo item("x", "丙");
        item.set_tex_path(c.tex);
        // An empty mesh marks the texture-only case, which leaves the item's mesh path unset.
        if (!c.mesh.empty()) item.set_mesh_path(c.mesh);
        ::testing::internal::CaptureStderr();
        // Standard error is captured around this one call and collected before the expectations,
        // so it holds nothing but what the preview wrote.
        const PreviewResult r = make_preview(item, 20, 20);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(r.picture) << c.what;
        EXPECT_TRUE(r.text.starts_with("丙:无法预览（")) << c.what << ": " << r.text;
        EXPECT_TRUE(r.text.ends_with("）")) << c.what << ": " << r.text;
        // The text shown to the user and the line on standard error must both name the cause, here
        // a file name or a part of the message.
        EXPECT_NE(r.text.find(c.reason_part), std::string::npos) << c.what << ": " << r.text;
        EXPECT_NE(err.find(c.reason_part), std::string::npos) << c.what << ": " << err;
    }
}

// ---- queue ----------------------------------------------------------------------------------

// Delivered tickets and texts, with a bounded wait for them.
class Recorder {
  public:
    // The callback keeps a pointer to this recorder, so the recorder must outlive the queue. The
    // tests declare it first, which makes it the last to be destroyed.
    PreviewQueue::Deliver deliver() {
        return [this](std::uint64_t ticket, PreviewResult result) {
            std::lock_guard lock(mutex_);
            tickets_.push_back(ticket);
            texts_.push_back(result.text);
            changed_.notify_all();
        };
    }
    bool wait_for(std::size_t count) {
        std::unique_lock lock(mutex_);
        // The count is checked under the lock before any waiting, so deliveries that came earlier
        // are not missed. After ten seconds without enough of them the result is false, and the
        // test fails instead of hanging.
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return tickets_.size() >= count; });
    }
    // Returns a copy made under the lock, since a delivery may add to the list meanwhile.
    std::vector<std::uint64_t> tickets() {
        std::lock_guard lock(mutex_);
        return tickets_;
    }
    std::vector<std::string> texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint64_t> tickets_;
    std::vector<std::string> texts_;
};

// A computation that names its item and, on its first call, holds until released.
class GatedCompute {
  public:
    PreviewQueue::Compute compute() {
        return [this](const PreviewRequest& r) {
            bool first = false;
            {
                std::lock_guard lock(mutex_);
                computed_.push_back(r.item->cn_name());
                // The name was added just above under the same lock, so exactly one call finds a
                // size of 1.
                first = computed_.size() == 1;
            }
            // The waiting happens after the lock is given up; otherwise computed() would block
            // until the release. A promise can be set just once, so later calls must skip this
            // block.
            if (first) {
                started_.set_value();
                release_.get_future().wait();
            }
            return PreviewResult{std::nullopt, r.item->cn_name()};
        };
    }
    // May be called once for each gate, as a promise hands out its future a single time. A failed
    // ASSERT leaves this helper only, and the calling test goes on.
    void wait_started() {
        ASSERT_EQ(started_.get_future().wait_for(std::chrono::seconds(10)),
                  std::future_status::ready);
    }
    // Must be called exactly once: the held computation waits without a time limit, and setting
    // the promise again would throw.
    void release() { release_.set_value(); }
    std::vector<std::string> computed() {
        std::lock_guard lock(mutex_);
        return computed_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> computed_;
    std::promise<void> started_, release_;
};

// The name serves as both names of the item, so the text that GatedCompute returns tells which
// request it was.
PreviewRequest request(const char* name) {
    return {std::make_shared<PerInfo>(name, name), 10, 10};
}

// Polls until the queue has nothing to do; false after the deadline.
bool wait_idle(const PreviewQueue& queue) {
    // The steady clock is not moved by changes of the system time, so the deadline holds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!queue.idle()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(QuickViewQueue, NewestRequestWinsWhileOneIsComputed) {
    Recorder recorder;
    GatedCompute gate;
    PreviewQueue queue(recorder.deliver(), gate.compute());
    const auto t1 = queue.submit(request("a"));
    // "a" must be in progress before "b" is submitted; otherwise "b" could replace it while it
    // still waits, and "a" would not be computed at all.
    gate.wait_started();
    const auto t2 = queue.submit(request("b"));
    const auto t3 = queue.submit(request("c"));
    EXPECT_LT(t1, t2);
    EXPECT_LT(t2, t3);
    EXPECT_FALSE(queue.is_current(t1));
    EXPECT_TRUE(queue.is_current(t3));
    gate.release();

    ASSERT_TRUE(recorder.wait_for(1));
    // Waiting for idle after the first delivery gives a wrong second one the time to arrive, so
    // the exact lists below would show it.
    ASSERT_TRUE(wait_idle(queue));
    // "a" finished after "c" was asked for, so it is not delivered; "b" was never started.
    EXPECT_EQ(gate.computed(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(recorder.tickets(), (std::vector<std::uint64_t>{t3}));
    EXPECT_EQ(recorder.texts(), (std::vector<std::string>{"c"}));
}

TEST(QuickViewQueue, SupersedeMakesEarlierTicketsStaleAndDropsTheWaitingOne) {
    Recorder recorder;
    GatedCompute gate;
    PreviewQueue queue(recorder.deliver(), gate.compute());
    const auto t1 = queue.submit(request("a"));
    gate.wait_started();
    const auto t2 = queue.submit(request("b"));
    // Takes a new ticket without a request of its own, which makes both earlier tickets stale.
    const auto t3 = queue.supersede();
    EXPECT_LT(t2, t3);
    EXPECT_FALSE(queue.is_current(t1));
    EXPECT_FALSE(queue.is_current(t2));
    EXPECT_TRUE(queue.is_current(t3));
    gate.release();

    // No delivery is due here, so the test waits for the queue to run dry and not for the
    // recorder.
    ASSERT_TRUE(wait_idle(queue));
    EXPECT_EQ(gate.computed(), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(recorder.tickets().empty());
    // The queue still works afterwards.
    const auto t4 = queue.submit(request("d"));
    // "d" is the second computation of this gate, so it runs through without being held.
    ASSERT_TRUE(recorder.wait_for(1));
    EXPECT_EQ(recorder.tickets(), (std::vector<std::uint64_t>{t4}));
}

TEST(QuickViewQueue, DestructionWhileBusyLetsTheComputationEnd) {
    Recorder recorder;
    GatedCompute gate;
    // Declared outside the block because the queue's destructor runs at its end while this thread
    // is still to release the gate; it can be joined only afterwards.
    std::thread releaser;
    {
        PreviewQueue queue(recorder.deliver(), gate.compute());
        queue.submit(request("a"));
        gate.wait_started();
        queue.submit(request("b"));
        // Released a little later, so the destructor meets a computation in progress.
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gate.release();
        });
    }
    releaser.join();
    // The waiting "b" is dropped without being computed, and the result of "a" is not delivered
    // either.
    EXPECT_EQ(gate.computed(), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(recorder.tickets().empty());
}

TEST(QuickViewQueue, RealPreviewsAreDeliveredInOrder) {
    TempDir dir;
    Recorder recorder;
    // No computation is passed, so the queue uses its own default and makes real previews.
    PreviewQueue queue(recorder.deliver());
    const auto t1 = queue.submit({std::make_shared<PerInfo>("e", "空"), 10, 10});
    // The first result is awaited before the next request, which would otherwise make its ticket
    // stale and suppress the delivery.
    ASSERT_TRUE(recorder.wait_for(1));
    const auto t2 = queue.submit({texture_item(dir, 4, 4), 10, 10});
    ASSERT_TRUE(recorder.wait_for(2));
    EXPECT_EQ(recorder.tickets(), (std::vector<std::uint64_t>{t1, t2}));
    EXPECT_EQ(recorder.texts(),
              (std::vector<std::string>{"空:无法预览", "原始文件预览：甲；尺寸：(4, 4)"}));
}

}  // namespace
}  // namespace kestrune
