/*
 * Feeds made-up frames to a FrameReport that writes into a string stream, then compares the
 * summary numbers and the exact JSON lines. Frames over budget, frames shown late and events each
 * get a line as they are handed in, while ordinary frames count only in the distribution. finish()
 * adds the summary line and closes the report to further frames. A second test covers create(),
 * which returns null and names the path in its error when the file cannot be opened.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FrameReport.h"

namespace {

FrameReport::Frame frameOf(int64_t number, double lateMs, double stepMs, double drawMs) {
    FrameReport::Frame frame;
    frame.number = number;
    frame.gameSeconds = static_cast<double>(number) / 60;
    frame.scene = "GameScene stage 1";
    frame.lateMs = lateMs;
    frame.stepMs = stepMs;
    frame.drawMs = drawMs;
    return frame;
}

// Only text ended by a newline becomes a line; an unterminated tail is dropped. The expected count
// of 4 therefore also shows that the summary line ends in a newline.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(FrameReport, ListsTheFramesOverBudgetOrLateAndTheDistribution) {
    std::ostringstream out;
    FrameReport report(&out, 16.667);
    // 1000 frames of 2 ms with three exceptions: one over budget, one begun so late that it is
    // shown after its slot, one on the edge (16.6 ms of work, on time: kept).
    for (int64_t n = 1; n <= 1000; ++n) {
        if (n == 100) {
            // 1 + 20 = 21 ms of work exceeds 16.667, so this frame is over budget and also misses
            // its slot.
            report.frame(frameOf(n, 0, 1.0, 20.0));
        } else if (n == 200) {
            // Only 2.5 ms of work, but 15 + 2.5 = 17.5 ms ends past the slot.
            report.frame(frameOf(n, 15.0, 0.5, 2.0));
        } else if (n == 300) {
            report.frame(frameOf(n, 0, 0.1, 16.5));
        } else {
            report.frame(frameOf(n, 0.2, 0.5, 1.5));
        }
    }
    report.event(400, 400.0 / 60, "touch up");
    const FrameReport::Summary summary = report.summary();
    EXPECT_EQ(summary.frames, 1000);
    EXPECT_EQ(summary.overBudget, 1);
    EXPECT_EQ(summary.missed, 2);
    EXPECT_FLOAT_EQ(summary.medianMs, 2.0f);
    EXPECT_FLOAT_EQ(summary.p99Ms, 2.0f);
    // The 999th of 1000 sorted: 16.6 ms; the slowest: 21 ms.
    EXPECT_FLOAT_EQ(summary.p999Ms, 16.6f);
    EXPECT_FLOAT_EQ(summary.maxMs, 21.0f);
    report.finish();
    // Handed in after finish(), so it must leave no trace, though 60 ms of work would otherwise be
    // listed.
    report.frame(frameOf(1001, 0, 30, 30));

    const std::vector<std::string> lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), 4u) << out.str();
    EXPECT_EQ(lines[0],
              "{\"frame\":100,\"game_s\":1.667,\"scene\":\"GameScene stage 1\",\"why\":\"over budget\","
              "\"late_ms\":0.0,\"step_ms\":1.0,\"draw_ms\":20.0}");
    EXPECT_EQ(lines[1],
              "{\"frame\":200,\"game_s\":3.333,\"scene\":\"GameScene stage 1\",\"why\":\"missed\","
              "\"late_ms\":15.0,\"step_ms\":0.5,\"draw_ms\":2.0}");
    EXPECT_EQ(lines[2], "{\"event\":\"touch up\",\"frame\":400,\"game_s\":6.667}");
    EXPECT_EQ(lines[3],
              "{\"summary\":{\"frames\":1000,\"budget_ms\":16.667,\"over_budget\":1,\"missed\":2,"
              "\"median_ms\":2.0,\"p99_ms\":2.0,\"p999_ms\":16.6,\"max_ms\":21.0}}");
}

TEST(FrameReport, CannotBeCreatedWhereNothingCanBeWritten) {
    std::string error;
    EXPECT_EQ(FrameReport::create("/no/such/folder/report.jsonl", 16.7, &error), nullptr);
    EXPECT_NE(error.find("/no/such/folder/report.jsonl"), std::string::npos) << error;
}

}  // namespace
