/*
 * Builds a CaptureSystem whose screen, encoder, sound and clock are plain objects, so that a
 * recorder can run without a display or real waiting. The frame source, screen and encoder keep a
 * reference to one FakeMachine: they ask its faults whether a call may succeed, take their input
 * from it and log what they were given in it. The machine must therefore outlive them and stay at
 * its address. A frame's way is take_frame, then copy, resize or discard, then convert_frame and
 * the encoder's write_video_frame.
 */
#include "recorder/fake_machine.hpp"

#include <thread>

namespace quorvine::recorder {
namespace {

using namespace platform;

struct FakeFrames final : FrameSource {
    explicit FakeFrames(FakeMachine& machine) : machine(machine) {}

    FrameSize source_size() const override { return size; }

    Result<std::optional<FrameSize>> take_frame() override {
        // Asked before the queue is touched, so a refused poll loses no frame. With a count of 2
        // for this name, two polls succeed and the third and later ones fail.
        TRY(machine.faults.admit("take_frame"));
        taken = std::nullopt;
        if (!machine.arriving.empty()) {
            // A queued entry may itself be empty, which makes one poll find nothing while frames
            // still follow.
            taken = machine.arriving.front();
            machine.arriving.pop_front();
        }
        return taken;
    }

    Result<void> copy_frame() override { return note("copy"); }
    Result<void> discard_frame() override { return note("discard"); }

    Result<void> resize_and_copy_frame() override {
        // Valid only after a take_frame that found a frame, since taken is empty otherwise. Until
        // this call source_size() keeps the old size, which is how a caller can tell that the size
        // has changed.
        size = *taken;
        return note("resize");
    }

    Result<VideoSurface> convert_frame(std::int64_t) override {
        TRY(machine.faults.admit("convert_frame"));
        return VideoSurface{};
    }

    void close() override {}

    Result<void> note(const char* call) {
        machine.frame_calls.emplace_back(call);
        return {};
    }

    FakeMachine& machine;
    FrameSize size = {1920, 1080};
    std::optional<FrameSize> taken;
};

// Serves as both the device and its targets, since neither has a state of its own beyond the
// machine.
struct FakeScreen final : CaptureDevice, CaptureTarget {
    explicit FakeScreen(FakeMachine& machine) : machine(machine) {}

    Result<void> enable_capture() override { return machine.faults.admit("enable_capture"); }
    Result<std::unique_ptr<CaptureTarget>> primary_monitor() override { return target("primary_monitor"); }
    Result<std::unique_ptr<CaptureTarget>> window(std::uintptr_t) override { return target("window"); }
    void* native() const override { return nullptr; }

    Result<std::unique_ptr<FrameSource>> start_frame_source(const VideoFormat&) override {
        TRY(machine.faults.admit("start_frame_source"));
        return machine.frame_source();
    }

    Result<std::unique_ptr<CaptureTarget>> target(const char* kind) {
        // The kind of target doubles as the name of the fault, so a test can refuse the window and
        // still allow the monitor.
        TRY(machine.faults.admit(kind));
        return std::make_unique<FakeScreen>(machine);
    }

    FakeMachine& machine;
};

struct FakeEncoder final : Encoder {
    explicit FakeEncoder(FakeMachine& machine) : machine(machine) {}

    std::optional<std::string> encoder_name() const override { return "Fake encoder"; }

    Result<void> write_video_frame(VideoSurface, std::chrono::nanoseconds time) override {
        TRY(machine.faults.admit("write_video"));
        std::vector<Written::Frame>& frames = machine.written.video_frames;
        // Set anew only while no frame is recorded, so the first frame has made_at 0 and one
        // handed over 40 ms later has 40 ms.
        first_made_at = frames.empty() ? machine.now : first_made_at;
        frames.push_back({time, machine.now - first_made_at});
        // Called after the frame is recorded, with a number that counts from 0.
        machine.on_video_frame(std::ssize(frames) - 1);
        return {};
    }

    Result<void> write_audio_samples(std::size_t track, std::int64_t first_frame,
                                     std::span<const std::int16_t> samples) override {
        TRY(machine.faults.admit("write_audio"));
        // Blocks count stereo frames, while the samples below are appended without regard to
        // first_frame. A jump from 5100 to 9000 shows in the blocks only; the samples run on
        // without a hole.
        machine.written.blocks[track].push_back({first_frame, std::ssize(samples) / audio_channels});
        std::vector<std::int16_t>& all = machine.written.samples[track];
        all.insert(all.end(), samples.begin(), samples.end());
        return {};
    }

    Result<void> finalize() override {
        TRY(machine.faults.admit("finalize"));
        // Runs while finalized is still false. A refused finalize neither calls it nor sets the
        // flag.
        machine.on_finalize();
        machine.written.finalized = true;
        return {};
    }

    FakeMachine& machine;
    std::chrono::nanoseconds first_made_at{};
};

struct SilentStream final : SoundStream {
    std::vector<AudioPacket> read(std::chrono::milliseconds) override {
        // A short real sleep, independent of the machine's clock and of the wait asked for, keeps
        // a thread that reads in a loop from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return {};
    }
};

} // namespace

std::unique_ptr<FrameSource> FakeMachine::frame_source() {
    return std::make_unique<FakeFrames>(*this);
}

std::unique_ptr<Encoder> FakeMachine::encoder() {
    return std::make_unique<FakeEncoder>(*this);
}

CaptureSystem FakeMachine::system() {
    CaptureSystem fake;
    fake.start_media_runtime = [this]() -> Result<std::unique_ptr<MediaRuntime>> {
        TRY(faults.admit("start_media_runtime"));
        return std::make_unique<MediaRuntime>();
    };
    fake.create_capture_device = [this]() -> Result<std::unique_ptr<CaptureDevice>> {
        TRY(faults.admit("create_capture_device"));
        return std::make_unique<FakeScreen>(*this);
    };
    // Copies the list at each call, so a test that changes it is seen by the next look.
    fake.list_processes = [this] { return processes; };
    fake.list_windows = [this] { return windows; };
    fake.open_sound_stream = [](auto, auto) { return std::make_unique<SilentStream>(); };
    fake.open_encoder = [this](const CaptureDevice&,
                               const EncoderSettings& settings) -> Result<std::unique_ptr<Encoder>> {
        TRY(faults.admit("open_encoder"));
        // As the real encoders do: a file that the caller made is written where it is, never replaced.
        if (settings.output_made)
            TRY(TRY(File::open(settings.output_path, OpenMode::Modify)).write("video"));
        else
            TRY(write_file(settings.output_path, "video"));
        // Set only once the file has been written, so it stays empty after a refused or failed
        // opening.
        opened_with = settings;
        return encoder();
    };
    // Rounded up, so the time told is never earlier than now.
    fake.qpc_now = [this] { return std::chrono::ceil<QpcTime>(now); };
    // Moves the clock and returns at once, so a long recording takes hardly any real time.
    fake.sleep = [this](std::chrono::nanoseconds span) { now += span; };
    return fake;
}

} // namespace quorvine::recorder
