// Stands in for the game: a process of its name with a window, a tone and a log of one match.
#include "base/log.hpp"
#include "game/clock_colour.hpp"
#include "game/linux/flash.hpp"
#include "game/linux/options.hpp"
#include "game/linux/tone.hpp"
#include "game/linux/window.hpp"
#include "painter/painter.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"

#include <cstring>

namespace quorvine::standin {
namespace {

constexpr std::uint32_t menu_colour = 0x0F1923;
constexpr std::uint32_t flash_colour = 0xFFFFFF;

// Each pixel is four bytes, so the buffer's size must be a multiple of four. On a little-endian
// machine the colour 0x0F1923 lies in memory as 23 19 0F 00, blue first.
void fill(const platform::SharedImage& picture, std::uint32_t colour) {
    const std::span<std::uint8_t> pixels = picture.pixels();
    for (std::size_t offset = 0; offset < pixels.size(); offset += sizeof colour)
        std::memcpy(&pixels[offset], &colour, sizeof colour);
}

// Takes one match from the menu to the end of the log on a single thread; only the tone has a
// thread of its own. Log, window and tone are each optional, and the phases keep their timing
// without them.
class Game {
public:
    explicit Game(Options options) : options_(std::move(options)) {}

    Result<void> run() {
        TRY(start());
        TRY(pass(options_.menu));
        TRY(note(&GameLog::enter_pregame, options_.match));
        TRY(pass(options_.pregame));
        TRY(note(&GameLog::load_match, options_.match));
        TRY(pass(options_.loading));
        TRY(note(&GameLog::enter_game));
        // Set only once loading is over: until then draw shows the menu colour, and the painted
        // match counts its time from here.
        match_began_ = now_seconds();
        TRY(pass(options_.playing));
        TRY(note(&GameLog::leave_match));
        TRY(pass(options_.linger));
        return note(&GameLog::close);
    }

private:
    Result<void> start() {
        if (options_.log)
            log_ = TRY(GameLog::open(*options_.log).context("log: "));
        if (options_.window)
            window_ = TRY(Window::open(*options_.window).context("window: "));
        if (options_.tone_hz)
            tone_ = TRY(start_tone(*options_.tone_hz, options_.flash_every).context("tone: "));
        // The clock starts after the window and the tone are up, so opening them does not count.
        started_ = now_seconds();
        TRY(draw());
        // The first picture is drawn before this line, so whoever waits for "ready" can look at
        // the window at once. Without the flush the word would stay in the buffer when stdout is a
        // pipe.
        std::puts("ready");
        std::fflush(stdout);
        return {};
    }

    // Without a log each step succeeds and does nothing.
    template <class Step, class... Arguments>
    Result<void> note(Step step, const Arguments&... arguments) {
        return log_ ? std::invoke(step, *log_, arguments...) : Result<void>();
    }

    Result<void> pass(const Wait& wait) {
        // Infinite seconds give an infinite end, which leaves the loop to the file or to a failed
        // draw. A wait of zero returns without drawing.
        const double end = now_seconds() + wait.seconds;
        while (now_seconds() < end && !(wait.until_file && platform::path_exists(*wait.until_file))) {
            TRY(draw());
            // Sleeps until the next multiple of the interval on the clock, not for a whole
            // interval, so the time spent drawing does not add up. At 30 fps and a reading of
            // 10.01 s, 0.01 s of the interval has passed and the sleep is about 0.023 s.
            const double interval = 1 / options_.fps;
            std::this_thread::sleep_for(
                std::chrono::duration<double>(interval - std::fmod(now_seconds(), interval)));
        }
        return {};
    }

    Result<void> draw() {
        if (!window_)
            return {};
        const platform::SharedImage& picture = *TRY(window_->next_picture());
        // Read after next_picture, so that the time taken to replace a picture does not make the
        // drawn time stale.
        const double now = now_seconds();
        if (options_.clock) {
            const ClockColour clock = clock_colour(now - started_);
            // One second after the start, red is 64 and blue is 4, which gives 0x400004.
            fill(picture,
                 static_cast<std::uint32_t>(clock.red) << 16 | static_cast<std::uint32_t>(clock.blue));
        } else if (options_.flash_every && is_flashing(now, *options_.flash_every))
            fill(picture, flash_colour);
        else if (options_.colour || !match_began_)
            fill(picture, options_.colour.value_or(menu_colour));
        else
            painter::paint_frame(script_, now - *match_began_,
                                 {picture.pixels(), picture.size().width, picture.size().height});
        window_->show_picture();
        return {};
    }

    Options options_;
    painter::Script script_ = painter::short_match();
    double started_ = 0;
    // Stays set after the match, so the linger phase goes on painting with times past the match's
    // end.
    std::optional<double> match_began_;
    std::optional<GameLog> log_;
    std::optional<Window> window_;
    // Destroying it asks the thread to stop and waits for it. Without a tone it holds no thread.
    std::jthread tone_;
};

Result<void> play(const std::vector<std::string>& arguments) {
    return Game(TRY(parse_options(arguments))).run();
}

} // namespace
} // namespace quorvine::standin

int main(int argc, char** argv) {
    using namespace quorvine;
    const Result<void> played = standin::play(platform::start_process(argc, argv));
    if (!played)
        log_line("{}", played.error());
    return played ? 0 : 1;
}
