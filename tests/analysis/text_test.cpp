/*
 * Checks how recognised text becomes HUD values, match results and scoreboard figures, without a
 * real recogniser. A scripted one hands out prepared answers in call order, so each list also
 * fixes how many attempts the reader makes and in what order. Misread characters are put into the
 * answers to show which ones are forgiven.
 */
#include "analysis/hud.hpp"
#include "analysis/ocr_text.hpp"
#include "analysis/result_screen.hpp"
#include "support/testing.hpp"

#include <deque>

namespace quorvine::analysis {
namespace {

using Lines = std::vector<OcrLine>;

/// Gives the prepared answers in turn, and fails after the last.
class ScriptedRecognizer final : public platform::TextRecognizer {
public:
    ScriptedRecognizer(std::deque<Lines> answers, std::uint32_t limit)
        : answers_(std::move(answers)), limit_(limit) {}

    bool has_language(OcrLang) override { return true; }
    std::uint32_t max_image_dimension() const override { return limit_; }

    Result<Lines> recognize(const OcrImage& image, OcrLang) override {
        // The engine must shrink an image to the limit before it gets here.
        EXPECT_LE(std::max(image.width, image.height), limit_);
        // Running out is an ordinary failure, which the engine turns into an empty result.
        if (answers_.empty())
            return fail("no answer left");
        const Lines answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

private:
    std::deque<Lines> answers_;
    std::uint32_t limit_;
};

/// The default limit leaves an image as wide as a frame unscaled.
OcrEngines answering(std::deque<Lines> answers, std::uint32_t limit = frame_width) {
    return OcrEngines(std::make_unique<ScriptedRecognizer>(std::move(answers), limit));
}

OcrLine line(const std::string& text, double x = 0, double y = 0) {
    return {text, {{text, x, y, 40, 10}}};
}

HudSample hud_reading(std::initializer_list<const char*> texts) {
    std::deque<Lines> answers;
    for (const char* text : texts)
        answers.push_back({line(text)});
    OcrEngines engines = answering(answers);
    VideoFrame frame;
    std::ranges::fill(frame.bgra, 255);
    return read_hud(frame, engines);
}

TEST(Ocr, ReportsBoxesInThePixelsOfTheImageHandedIn) {
    // Tripling a width of 10 would give 30, but the limit of 20 holds the scale at 2. The box at
    // (100, 40) is therefore halved to (50, 20), and the line without words is dropped.
    OcrEngines engines = answering({{{"no words"}, line("A", 100, 40)}}, 20);
    const OcrImage image{std::vector<std::uint8_t>(50), 10, 5, 1};
    const Lines lines = engines.recognize_text(image, OcrLang::EnUs, 3.0);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_THAT(lines[0].words, testing::ElementsAre(testing::FieldsAre("A", 50, 20, 20, 5)));
    EXPECT_TRUE(engines.recognize_text(image, OcrLang::EnUs, 3.0).empty());
}

TEST(Hud, ReadsTheTimerFromTheFirstWellFormedAttempt) {
    EXPECT_EQ(hud_reading({"l.4O 1:40 1;4D"}).timer, 100U);
    EXPECT_EQ(hud_reading({"140140140"}).timer, 100U);
    // The text holds the same time three times over. The first two attempts are cut short, and the
    // third gives 0:59.
    EXPECT_EQ(hud_reading({"1:41:41:4", "1:231:231:2", "0:590:590:59"}).timer, 59U);
    // 2:25 is well formed but not accepted, and it ends the search: the 1:40 queued behind it is
    // never used.
    EXPECT_EQ(hud_reading({"2:252:252:25", "1:401:401:40"}).timer, std::nullopt);
}

TEST(Hud, ReadsScoresAndSideOnlyDuringAShortCountdown) {
    using testing::FieldsAre;
    // At 45 seconds the rest is read, and the enemy score takes three attempts. At 46 nothing
    // after the timer is read.
    EXPECT_THAT(hud_reading({"045045045", "777", "123123123", "1x1x1x", "I3 13 13", "デ イ フ ェ ン ス"}),
                FieldsAre(0, 45U, 7U, 13U, "defense"));
    EXPECT_THAT(hud_reading({"046046046", "777", "777", "アタック"}),
                FieldsAre(0, 46U, std::nullopt, std::nullopt, std::nullopt));
}

TEST(ResultScreen, ToleratesAMisreadWordAndRetriesTheNumbers) {
    OcrEngines engines =
        answering({{line("MATCH"), line("vict0ry", 100, 30)}, {line("-")}, {line("l 3")}, {line("S")}});
    // The dash fails, so the ally score is tried again and "l 3" gives 13.
    EXPECT_EQ(read_result_banner({}, engines), (records::ResultRead{"win", 13, 5}));
    engines = answering({{line("DEFEA", 0, 30)}, {line("B0")}});
    // The word starts at x 0, so the ally score stays unread and "B0" becomes the enemy's 80.
    EXPECT_EQ(read_result_banner({}, engines), (records::ResultRead{"lose", std::nullopt, 80}));
    engines = answering({{line("DRAG", 100, 30)}, {line("1")}});
    EXPECT_EQ(read_result_banner({}, engines), records::ResultRead{});
}

TEST(ResultScreen, PrefersTheFiguresBelowTheNameToThoseBesideIt) {
    const Lines row = {line("Rival", 300, 100), line("9/9/9", 500, 100), line("★ P1ayer 0ne", 300, 300),
                       line("4/4/4", 700, 300), line("5/6/7", 500, 305)};
    Lines card = row;
    card.push_back(line("l2　/ B / 3", 310, 340));
    OcrEngines engines = answering({row, card, card});
    // Of the two figures in the name's row, the nearer one wins. Once the card has figures under
    // the name, those win instead.
    EXPECT_EQ(read_scoreboard_kda({}, "playerone", engines), "5/6/7");
    EXPECT_EQ(read_scoreboard_kda({}, "playerone", engines), "12/8/3");
    EXPECT_EQ(read_scoreboard_kda({}, "somebody", engines), std::nullopt);
}

TEST(OcrText, CountsCharactersRatherThanBytes) {
    EXPECT_EQ(similarity("VICTORY", "VICT0RY"), 12.0 / 14);
    // Three of four characters agree. Counted in bytes, it would be 11 of 12.
    EXPECT_EQ(similarity("あいうえ", "あいかえ"), 0.75);
    EXPECT_EQ(match_key("ＡÉ　Ж L0"), match_key("ａéж|o"));
    // Each figure takes at most three digits, so the match starts inside 1234 and stops inside
    // 67890.
    EXPECT_EQ(find_kda("1/2 x 1234/5/67890"), "234/5/678");
}

} // namespace
} // namespace quorvine::analysis
