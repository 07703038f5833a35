#include "mp4/sample_times.hpp"
#include "mp4/torn_fragment.hpp"
#include "mp4/video_length.hpp"
#include "support/mp4_boxes.hpp"
#include "support/testing.hpp"

#include <fstream>

namespace quorvine::mp4 {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

const std::string three_samples = box("stts", words({0, 1, 3, 100}));

std::string movie(const std::string& tables, const std::string& edits = {}, const std::string& more = {}) {
    const std::string sound =
        track_box("soun", timing_box("mdhd", 48000), box("stts", words({0, 1, 9, 1024})));
    return box("ftyp") + box("moov", timing_box("mvhd", 1000) + sound +
                                         track_box("vide", timing_box("mdhd", 400), tables, edits) + more);
}

std::string fragmented(const std::string& fragments) {
    return movie(box("stts", words({0, 0})), {}, box("mvex", box("trex", words({0, 1, 1, 100, 6, 0})))) +
           fragments;
}

std::string fragment(std::int64_t track_id, const std::string& boxes) {
    return box("moof", box("traf", box("tfhd", words({0, track_id})) + boxes));
}

/// The "mdat" of `samples` samples of 6 bytes.
std::string media_of(std::size_t samples) {
    return box("mdat", std::string(6 * samples, 'x'));
}

SampleTimes times_of(std::string bytes) {
    Reader reader(std::move(bytes));
    return read_mp4_sample_times(reader);
}

TEST(Boxes, KeepsWhatCameBeforeTheDamage) {
    using enum BoxList::Ending;
    const std::tuple<std::string, std::size_t, BoxList::Ending> cases[] = {
        {"1234567", 1, Complete},
        {words({0}) + "mdat and the rest", 2, Complete},
        {words({1}) + "mdat" + words({0, 20, 7}), 2, Complete},
        {words({1}) + "mdat" + words({0, 15}), 1, BadBox},
        {words({1}) + "mdat" + words({-1, -1}), 1, BadBox},
        {words({1}) + "mdat", 1, BadBox},
        {words({7}) + "mdat", 1, BadBox},
        {words({9}) + "mdat", 1, BadBox},
    };
    for (const auto& [tail, count, ending] : cases) {
        const BoxList list = Reader(box("ftyp", "isom") + tail).top_level();
        EXPECT_EQ(list.boxes.size(), count) << testing::PrintToString(tail);
        EXPECT_EQ(list.ending, ending) << testing::PrintToString(tail);
    }
}

TEST(SampleTimes, ReadsATableThatSpansSeveralBuffers) {
    std::string entries = words({0, 3000});
    for (int entry = 0; entry < 3000; ++entry)
        entries += words({1, 100});
    const ScratchFolder folder;
    const auto times = read_mp4_sample_times(folder.write("a.mp4", movie(box("stts", entries))));
    ASSERT_EQ(times.seconds.size(), 3000U);
    EXPECT_EQ(times.seconds.back(), 749.75);
    EXPECT_THAT(read_mp4_sample_times(folder / "missing.mp4").seconds, IsEmpty());
}

TEST(SampleTimes, AppliesEditsAndCompositionOffsets) {
    const auto edited = times_of(movie(three_samples, words({0, 2, 1000, -1, 0, 750, 100, 0})));
    EXPECT_EQ(edited.time_offset, 1.0);
    EXPECT_THAT(edited.seconds, ElementsAre(0.75, 1.0, 1.25));

    const auto reordered = three_samples + box("ctts", words({0, 3, 1, 200, 0, 5, 9, -100}));
    EXPECT_THAT(times_of(movie(reordered)).seconds, ElementsAre(0, 0.25, 0.5));
    const auto doubled = three_samples + box("ctts", words({0, 1, 1, 100}));
    EXPECT_THAT(times_of(movie(doubled)).seconds, ElementsAre(0.25, 0.5));
}

TEST(SampleTimes, CarriesTheDecodeTimeAcrossFragments) {
    const std::string fragments =
        fragment(1, box("tfdt", words({1 << 24, 0, 400})) + box("trun", words({0, 2}))) + media_of(2) +
        fragment(2, box("trun", words({0, 5}))) + media_of(5) +
        fragment(1, box("trun", words({0xB01, 2, 0, 200, 9, 0, 200, 9, 100}))) + media_of(2);
    EXPECT_THAT(times_of(fragmented(fragments)).seconds, ElementsAre(1.0, 1.25, 1.5, 2.25));
    EXPECT_THAT(times_of(fragmented(fragments + box("moof", box("traf")))).seconds, IsEmpty());
}

TEST(SampleTimes, GivesNothingForDamagedFiles) {
    const std::string damaged[] = {
        "",
        "just some text, long enough",
        box("free") + movie(three_samples),
        movie(three_samples) + words({100}) + "mdat",
        movie(three_samples, words({0, 2, 1000, -1, 0})),
        movie(box("stts", words({0, 2, 3, 100}))),
        movie(box("stts", words({0, 2, 3, 100, -1, 100}))),
        fragmented(fragment(1, box("trun", words({0, 2})) + box("trun", words({0, (1 << 24) - 1})))),
    };
    for (const std::string& bytes : damaged)
        EXPECT_THAT(times_of(bytes).seconds, IsEmpty()) << testing::PrintToString(bytes);
}

std::optional<VideoLength> length_of(std::string bytes) {
    Reader reader(std::move(bytes));
    return read_video_length(reader);
}

/// A fragment and the "mdat" after it, of which `kept` bytes are in the file: first `other` samples of
/// track 2, then `count` of track 1, whose track fragment begins where the one before it ended. Every sample
/// has 6 bytes.
std::string with_media(std::int64_t count, std::int64_t other = 0, std::optional<std::int64_t> kept = {}) {
    const auto moof = [&](std::int64_t data_offset) {
        return box("moof", box("traf", box("tfhd", words({0x20018, 2, 50, 6})) +
                                           box("trun", words({1, other, data_offset}))) +
                               box("traf", box("tfhd", words({0, 1})) + box("trun", words({0, count}))));
    };
    const std::string media = box("mdat", std::string(6 * (count + other), 'x'));
    return moof(std::ssize(moof(0)) + 8) + media.substr(0, kept.value_or(media.size()));
}

TEST(VideoLength, CountsTheTableElseTheSamplesWhoseDataIsInTheFile) {
    const std::string whole = with_media(2, 3) + with_media(3);
    const std::pair<std::string, VideoLength> cases[] = {
        {movie(three_samples), {3, 0.75}},
        {fragmented(whole), {5, 1.25}},
        {fragmented(whole + box("mfra")), {5, 1.25}},
        // Cut short: a fragment without its media, or with part of it, or with the zeros that a power cut
        // can leave in place of it.
        {fragmented(whole + with_media(4, 0, 0)), {5, 1.25}},
        {fragmented(whole + with_media(4, 0, 8)), {5, 1.25}},
        {fragmented(whole + with_media(4, 0, 8 + 13)), {7, 1.75}},
        {fragmented(whole + with_media(4, 0, 0) + std::string(64, '\0')), {5, 1.25}},
        {fragmented(whole + with_media(1, 3, 8 + 23)), {5, 1.25}},
        {fragmented(whole + with_media(1, 3, 8 + 24)), {6, 1.5}},
        // A damaged fragment hides what follows it.
        {fragmented(with_media(2) + box("moof", box("traf")) + box("mdat") + whole), {2, 0.5}},
        {fragmented(""), {0, 0}},
        // Without an empty movie box the first samples are in the table, and the fragments hold the rest.
        {movie(three_samples, {}, box("mvex", box("trex", words({0, 1, 1, 100, 6, 0})))) + whole, {8, 2.0}},
    };
    for (const auto& [bytes, length] : cases)
        EXPECT_EQ(length_of(bytes), length) << testing::PrintToString(bytes);

    // Players refuse a file whose fragments hold a sample of no bytes, in any track, and play none of it.
    const auto empty_samples = [](std::int64_t track_id) {
        const auto moof = [&](std::int64_t data_offset) {
            return box("moof", box("traf", box("tfhd", words({0x20010, track_id, 0})) +
                                               box("trun", words({1, 3, data_offset}))));
        };
        return moof(std::ssize(moof(0)) + 8) + box("mdat", "xxx");
    };
    for (const std::string& unreadable :
         {std::string(), box("ftyp"), movie(box("stts", words({0, 2, 3, 100}))),
          box("ftyp") + box("moov", timing_box("mvhd", 1000)), fragmented(whole + empty_samples(1)),
          fragmented(empty_samples(2) + whole)})
        EXPECT_EQ(length_of(unreadable), std::nullopt) << testing::PrintToString(unreadable);
    EXPECT_EQ(read_video_length(ScratchFolder() / "missing.mp4"), std::nullopt);
}

std::optional<std::uint64_t> torn_start_of(std::string bytes, const UnflushedTail& bounds = {}) {
    Reader reader(std::move(bytes));
    return torn_fragment_start(reader, bounds);
}

/// That the cut of `bytes` begins at `start`, and that what it keeps has nothing to cut: a second start
/// changes nothing.
void expect_cut(const std::string& bytes, std::optional<std::uint64_t> start,
                const UnflushedTail& bounds = {}) {
    EXPECT_EQ(torn_start_of(bytes, bounds), start)
        << bytes.size() << ": " << testing::PrintToString(bytes.substr(0, 400));
    if (start && *start <= bytes.size()) {
        EXPECT_EQ(torn_start_of(bytes.substr(0, *start), bounds), std::nullopt)
            << "cut again: " << bytes.size();
    }
}

// What follows the longest run of whole fragments from the start goes, whatever it is: a fragment cut short,
// or the unflushed tail of a file that a power cut left with a hole of zeros, or with an older write missing,
// anywhere in it. A file that is whole, not fragmented, or whose movie box is damaged stays as it is.
TEST(TornFragment, IsWhatFollowsTheWholeFragmentsFromTheStart) {
    const std::string first = with_media(2, 3);
    const std::string whole = first + with_media(3);
    const std::string next = with_media(4);
    const std::size_t moof_size = next.find("mdat") - 4;
    const std::string kept = fragmented(whole);
    const std::string table_movie =
        movie(three_samples, {}, box("mvex", box("trex", words({0, 1, 1, 100, 6, 0}))));
    const std::string table_kept = table_movie + box("mdat", std::string(18, 'x')) + whole;
    for (const std::size_t cut : {std::size_t{1}, std::size_t{8}, moof_size - 1, moof_size, moof_size + 4,
                                  moof_size + 8, next.size() - 1}) {
        SCOPED_TRACE(cut);
        expect_cut(kept + next.substr(0, cut), kept.size());
        expect_cut(table_kept + next.substr(0, cut), table_kept.size());
    }
    // Zeros in place of part of a fragment, from its first byte or after it.
    const auto with_hole = [](std::string bytes, std::size_t at, std::size_t length) {
        return bytes.replace(at, length, std::string(length, '\0'));
    };
    const std::string second = with_media(3);
    const std::size_t second_moof = second.find("mdat") - 4;
    // A sample whose data lies inside its own "moof", before the "mdat".
    const std::string early =
        box("moof", box("traf", box("tfhd", words({0x20018, 2, 50, 6})) + box("trun", words({1, 3, 8})))) +
        box("mdat", std::string(18, 'x'));
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
        {fragmented("") + next.substr(0, 20), fragmented("").size()},
        {kept + words({1}) + "moof" + words({0}), kept.size()},
        {kept + next.substr(0, moof_size) + words({0}) + "mdat" + "xxxxxx", kept.size()},
        // Damaged after the whole fragments.
        {kept + box("mfra", std::string(40, 'x')).substr(0, 20), kept.size()},
        {kept + box("mdat", std::string(40, 'x')).substr(0, 20), kept.size()},
        {kept + next.substr(0, moof_size) + box("free", std::string(40, 'x')).substr(0, 20), kept.size()},
        {kept + next.substr(0, moof_size) + box("free"), kept.size()},
        {kept + box("moof", "xx") + words({7}) + "moof", kept.size()},
        {kept + words({7}) + "moof" + words({0, 0}), kept.size()},
        {kept + box("moof", box("traf")) + words({0}) + "mdat", kept.size()},
        {kept + next.substr(0, moof_size) + box("mdat", "xxxxxx") + next + next.substr(0, 20), kept.size()},
        {kept + early + next, kept.size()},
        {fragmented(with_media(2) + box("moof", box("traf")) + box("mdat") + whole) + next.substr(0, 20),
         fragmented(with_media(2)).size()},
        // A hole in a fragment before the last, or in the last one, or in the index after it.
        {fragmented(first + with_hole(second, 0, second.size()) + next), fragmented(first).size()},
        {fragmented(first + with_hole(second, 10, 8) + next), fragmented(first).size()},
        {fragmented(first + with_hole(second, second_moof, 8) + next), fragmented(first).size()},
        {kept + with_hole(next, 4, 4), kept.size()},
        {kept + with_hole(next, 0, next.size()), kept.size()},
        {kept + with_hole(next, 0, 8) + box("mfra"), kept.size()},
        // Whole, though its samples hold zeros, or with its index; or not fragmented, or with a movie box
        // whose own media data is cut short.
        {kept, std::nullopt},
        {kept + box("mfra"), std::nullopt},
        {fragmented(first + with_hole(second, second_moof + 8, 12) + next), std::nullopt},
        {kept + next.substr(0, moof_size) + words({0}) + "mdat" + std::string(60, 'x') + next, std::nullopt},
        {kept.substr(box("ftyp").size()) + next.substr(0, 20), std::nullopt},
        {movie(three_samples) + "abc", std::nullopt},
        {movie(three_samples) + next.substr(0, 20), std::nullopt},
        {table_movie + box("mdat", std::string(18, 'x')).substr(0, 12), std::nullopt},
        {with_hole(kept, box("ftyp").size() + 8, 8) + next.substr(0, 20), std::nullopt},
    };
    for (const auto& [bytes, start] : cases)
        expect_cut(bytes, start);
}

// Writers put boxes without samples between fragments: indexes, times, events and padding. Each whole one is
// stepped over, and a file of whole boxes is never cut; one that is not whole, or a hole, ends the walk.
TEST(TornFragment, StepsOverWholeBoxesBetweenFragments) {
    const std::string first = with_media(2, 3);
    const std::string second = with_media(3);
    const std::string torn = with_media(4).substr(0, 30);
    for (const char* kind :
         {"free", "skip", "sidx", "ssix", "styp", "prft", "emsg", "uuid", "mfra", "mdat", "moov", "wxyz"}) {
        SCOPED_TRACE(kind);
        const std::string between = box(kind, std::string(12, 'x'));
        const std::string whole = fragmented(between + first + between + between + second + between);
        expect_cut(whole, std::nullopt);
        EXPECT_EQ(length_of(whole), (VideoLength{5, 1.25}));
        expect_cut(whole + torn, whole.size());
        expect_cut(fragmented(first + between + torn + between + second), fragmented(first + between).size());
    }
    const std::string kept = fragmented(first + box("free", "xxxx"));
    for (const std::string& damage :
         {words({1000}) + "free", std::string(16, '\0'), words({16}) + std::string("fr\0\0", 4),
          words({16}) + std::string(12, '\0')})
        expect_cut(kept + damage + second, kept.size());
}

/// Sound sample entries of 16-bit PCM, and of AAC LC with its "esds".
const std::string pcm = box("sowt", std::string(28, '\0'));
const std::string aac =
    box("mp4a",
        std::string(28, '\0') + box("esds", words({0}) + "\x03\x19" + std::string(3, '\0') + "\x04\x11\x40" +
                                                std::string(12, '\0') + "\x05\x02\x11\x90\x06\x01\x02"));

/// The start of a fragmented file whose video track, of 4 samples a second, is H.264 with NAL lengths of
/// `length_size` bytes; with a sound track of id 2 when it has a sample entry.
std::string h264(int length_size = 4, const std::string& sound_entry = {}) {
    const std::string configuration =
        box("avcC", std::string{1, 100, 0, 31, static_cast<char>(0xFC | (length_size - 1))});
    const std::string entry = box("avc1", std::string(78, '\0') + configuration);
    const std::string tables = box("stts", words({0, 0})) + box("stsd", words({0, 1}) + entry);
    const std::string sound =
        sound_entry.empty()
            ? std::string()
            : box("trak",
                  box("tkhd", words({0, 0, 0, 2})) +
                      box("mdia",
                          timing_box("mdhd", 48000) + box("hdlr", words({0, 0}).append("soun")) +
                              box("minf", box("stbl", box("stts", words({0, 0})) +
                                                          box("stsd", words({0, 1}) + sound_entry)))));
    return box("ftyp") +
           box("moov", timing_box("mvhd", 1000) + track_box("vide", timing_box("mdhd", 400), tables) + sound +
                           box("mvex", box("trex", words({0, 1, 1, 100, 0, 0})) +
                                           box("trex", words({0, 2, 1, 1024, 0, 0}))));
}

/// A fragment of samples of the video track with the given data, then of the sound track, and its "mdat",
/// which ends with `padding`. Each video sample lasts `duration` ticks, a quarter of a second by default.
std::string fragment_of(const std::vector<std::string>& samples, const std::vector<std::string>& sounds = {},
                        const std::string& padding = {}, std::optional<std::int64_t> duration = {}) {
    const auto run = [](const std::vector<std::string>& of, std::int64_t data_offset) {
        std::string sizes;
        for (const std::string& sample : of)
            sizes += words({std::ssize(sample)});
        return box("trun", words({0x201, std::ssize(of), data_offset}) + sizes);
    };
    std::string data;
    for (const std::string& sample : samples)
        data += sample;
    const std::size_t video_size = data.size();
    for (const std::string& sample : sounds)
        data += sample;
    const std::string header =
        duration ? box("tfhd", words({0x20008, 1, *duration})) : box("tfhd", words({0x20000, 1}));
    const auto moof = [&](std::int64_t data_offset) {
        const std::string sound =
            sounds.empty()
                ? std::string()
                : box("traf", box("tfhd", words({0x20000, 2})) +
                                  run(sounds, data_offset + static_cast<std::int64_t>(video_size)));
        return box("moof", box("traf", header + run(samples, data_offset)) + sound);
    };
    return moof(std::ssize(moof(0)) + 8) + box("mdat", data + padding);
}

/// A sample of NAL units of these lengths, each with its length in `length_size` bytes before it.
std::string nal_units(std::initializer_list<std::int64_t> lengths, int length_size = 4) {
    std::string sample;
    for (const std::int64_t length : lengths)
        sample += words({length}).substr(4 - length_size) + std::string(length, 'n');
    return sample;
}

// A power cut can leave the boxes of the unflushed tail whole and its media data zeros. A sample whose NAL
// units do not fill it, or a page of zeros, damages the fragment: it goes with all that follows it.
TEST(TornFragment, IsWhereTheMediaDataOfTheUnflushedTailIsDamaged) {
    const std::string good = fragment_of({nal_units({20, 3}), nal_units({9})});
    const std::string kept = h264() + good + good;
    const auto with_zeros = [](std::string bytes, std::size_t at, std::size_t length) {
        return bytes.replace(at, length, std::string(length, '\0'));
    };
    // One sample of 20 KiB, so that its media data holds several pages whatever it begins.
    const std::string big = fragment_of({nal_units({20 * 1024})});
    const std::size_t big_data = (kept + big).size() - 20 * 1024;
    const std::size_t page = (big_data + 4095) / 4096 * 4096 + 4096;
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
        {kept + good, std::nullopt},
        {kept + big, std::nullopt},
        {h264(2) + fragment_of({nal_units({20, 3}, 2), nal_units({300}, 2)}), std::nullopt},
        {kept + fragment_of({nal_units({20, 3}), nal_units({0})}), kept.size()},
        {kept + fragment_of({nal_units({20, 3}) + "xx"}), kept.size()},
        {kept + fragment_of({nal_units({20, 3}).substr(0, 20)}), kept.size()},
        {kept + fragment_of({nal_units({20, 3}), nal_units({300}, 2)}), kept.size()},
        {h264(2) + fragment_of({nal_units({20, 3})}), h264(2).size()},
        {kept + fragment_of({nal_units({9}), nal_units({0})}) + good, kept.size()},
        // A page of zeros, alone or up to the end, even where the NAL units still fill their samples.
        {with_zeros(kept + big, page, 4096), kept.size()},
        {with_zeros(kept + big, page, big.size() + kept.size() - page), kept.size()},
        {with_zeros(kept + big + good, page, 4096), kept.size()},
        // Zeros that fill no page of the file are left to the NAL units.
        {with_zeros(kept + big, page + 1, 4095), std::nullopt},
        {with_zeros(kept + big, page - 2, 4096), std::nullopt},
    };
    for (const auto& [bytes, start] : cases)
        expect_cut(bytes, start);

    // Only the fragments of the last ten seconds are read: those before were flushed before the power cut.
    std::string old_damage = kept + fragment_of({nal_units({0})});
    for (int fragment = 0; fragment < 20; ++fragment)
        old_damage += good;
    expect_cut(old_damage, std::nullopt);
    expect_cut(old_damage + fragment_of({nal_units({0})}), old_damage.size());
}

// A page of zeros is damage only inside the samples of a track whose coding never holds one: PCM silence, and
// zeros between the samples, play.
TEST(TornFragment, TakesAPageOfZerosForDamageOnlyInSamplesThatCannotHoldOne) {
    const std::vector<std::string> video = {nal_units({20, 3}), nal_units({9})};
    const std::string page_of_zeros(8192, '\0');
    const std::string sound(400, 's');
    const auto file = [&](const std::string& entry, const std::vector<std::string>& sounds,
                          const std::string& padding = {}) {
        std::string bytes = h264(4, entry);
        for (int fragment = 0; fragment < 5; ++fragment)
            bytes += fragment_of(video, {sound, sound});
        return std::pair(bytes,
                         bytes + fragment_of(video, sounds, padding) + fragment_of(video, {sound, sound}));
    };
    const auto [pcm_kept, pcm_silence] = file(pcm, {sound, page_of_zeros, sound});
    const auto [aac_kept, aac_zeros] = file(aac, {sound, page_of_zeros, sound});
    const auto [padded_kept, padded] = file(aac, {sound}, page_of_zeros);
    const auto [other_kept, other_coding] = file(box("wxyz", std::string(28, '\0')), {page_of_zeros});
    std::string av1 = h264(4, pcm);
    av1.replace(av1.find("avc1"), 4, "av01");
    std::string hevc = h264(4, pcm);
    hevc.replace(hevc.find("avc1"), 4, "hvc1");
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
        {pcm_silence, std::nullopt},
        {aac_zeros, aac_kept.size()},
        {padded, std::nullopt},
        {other_coding, std::nullopt},
        {av1 + fragment_of({std::string(100, 'a') + page_of_zeros}, {sound}), av1.size()},
        {av1 + fragment_of({std::string(100, 'a')}, {page_of_zeros}), std::nullopt},
    };
    for (const auto& [bytes, start] : cases)
        expect_cut(bytes, start);
    // The zeros of a video sample whose NAL unit holds them are damage, whatever the sound.
    const std::string zero_unit = words({8192}) + std::string(8192, '\0');
    expect_cut(pcm_kept + fragment_of({zero_unit}, {sound}), pcm_kept.size());
    expect_cut(hevc + fragment_of({zero_unit}, {sound}), hevc.size());
    expect_cut(hevc + fragment_of({nal_units({20})}, {page_of_zeros}), std::nullopt);
    EXPECT_EQ(length_of(pcm_silence), (VideoLength{14, 3.5}));
}

// A run that gives each sample its own size, cut short by the file's end: only the samples whose data is
// whole in the file play, in the video's own track; a cut in the sound after them takes none of the video.
TEST(VideoLength, CountsOnlyTheSamplesOfARunOfSizesThatEndWithinTheFile) {
    const std::string start = h264(4, aac);
    const std::string whole = start + fragment_of({nal_units({9}), nal_units({9})}, {std::string(40, 's')});
    const std::string torn = whole + fragment_of(std::vector(3, nal_units({9})), {std::string(40, 's')});
    const std::size_t sound = torn.size() - 40;
    const std::pair<std::size_t, VideoLength> cases[] = {
        {torn.size(), {5, 1.25}},       {sound + 20, {5, 1.25}}, {sound, {5, 1.25}},
        {sound - 1, {4, 1.0}},          {sound - 13, {4, 1.0}},  {sound - 14, {3, 0.75}},
        {sound - 3 * 13 + 1, {2, 0.5}},
    };
    for (const auto& [size, length] : cases)
        EXPECT_EQ(length_of(torn.substr(0, size)), length) << size;
}

// An H.264 or H.265 NAL unit never ends in a zero byte, since the writer adds a byte where its data would,
// and an AAC frame's last byte holds its end marker: zeros that reach the end of such a sample are a write
// that never reached the disk, however few, as a lost page leaves them at a fragment's edge or at the file's
// end. Zeros that stop before a sample's end, and those of PCM, AV1 or the room after the samples, are left.
TEST(TornFragment, TakesZerosThatReachTheEndOfASampleForDamage) {
    const std::string good = fragment_of({nal_units({20, 3}), nal_units({9})});
    const std::string sound(400, 's');
    const auto with_zeros = [](std::string bytes, std::size_t from, std::size_t to) {
        return bytes.replace(from, to - from, std::string(to - from, '\0'));
    };
    // A fragment whose one sample of 6000 bytes ends within a page, and the start of the page that holds its
    // end, so that a lost page takes its end and what follows it without filling a page of its media data.
    const auto ending_in_a_page = [&](const std::string& start) {
        std::string bytes = start;
        for (int length = 6000;; ++length) {
            const std::string big = fragment_of({nal_units({length})});
            const std::size_t end = bytes.size() + big.size();
            if (end % 4096 > 100 && end % 4096 < 4000) {
                bytes += big;
                break;
            }
        }
        return std::pair(bytes, bytes.size() / 4096 * 4096);
    };
    const std::string kept = h264() + good + good;
    const auto [torn, page] = ending_in_a_page(kept);
    ASSERT_GT(page, kept.size() + 400);
    const std::string hevc_start = [] {
        std::string bytes = h264(4, pcm);
        return bytes.replace(bytes.find("avc1"), 4, "hvc1");
    }();
    const std::string aac_kept = h264(4, aac) + fragment_of({nal_units({9})}, {sound, sound});
    const std::string pcm_kept = h264(4, pcm) + fragment_of({nal_units({9})}, {sound, sound});
    std::string av1 = h264(4, pcm);
    av1.replace(av1.find("avc1"), 4, "av01");
    const std::string zero_ended = nal_units({20}) + words({10}) + std::string(9, 'n') + std::string(1, '\0');
    const std::string zeros_inside =
        nal_units({20}) + words({210}) + std::string(9, 'n') + std::string(200, '\0') + "n";
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
        // A lost page across two fragments, or from it to the end, or the file's last page.
        {with_zeros(torn + good + good, page, page + 4096), kept.size()},
        {with_zeros(torn + good + good, page, torn.size() + 2 * good.size()), kept.size()},
        {with_zeros(torn, page, torn.size()), kept.size()},
        // One zero at the end of a sample, of video or of AAC.
        {kept + fragment_of({nal_units({9}), zero_ended}), kept.size()},
        {hevc_start + fragment_of({zero_ended}, {sound}), hevc_start.size()},
        {aac_kept + fragment_of({nal_units({9})}, {sound, sound.substr(1) + '\0', sound}), aac_kept.size()},
        {aac_kept + fragment_of({nal_units({9})}, {sound, sound.substr(100) + std::string(100, '\0')}),
         aac_kept.size()},
        // Whole: zeros before a sample's last byte, in PCM, in AV1, or after the samples.
        {kept + fragment_of({zeros_inside}), std::nullopt},
        {pcm_kept + fragment_of({nal_units({9})}, {sound, sound.substr(100) + std::string(100, '\0')}),
         std::nullopt},
        {av1 + fragment_of({std::string(100, 'a') + std::string(10, '\0')}, {sound}), std::nullopt},
        {aac_kept + fragment_of({nal_units({9})}, {sound}, std::string(10, '\0')), std::nullopt},
    };
    for (const auto& [bytes, start] : cases)
        expect_cut(bytes, start);
}

// The ticks of a file are its writer's word: a fragment that claims ten seconds is one fragment of the tail,
// and samples that claim none widen it no further than its bound of fragments. A damaged fragment goes with
// what follows it, and the tail of what is left is judged at once, so that a second start cuts nothing.
TEST(TornFragment, BoundsTheUnflushedTailByFragmentsAsWellAsTicks) {
    const std::string second = fragment_of(std::vector(4, nal_units({9})));
    const std::string damaged = fragment_of({nal_units({0})});
    const std::string long_whole = fragment_of(std::vector(40, nal_units({9})));
    std::vector<std::string> long_samples(40, nal_units({9}));
    long_samples.back() = nal_units({0});
    const std::string long_damaged = fragment_of(long_samples);
    const std::string timeless = fragment_of({nal_units({9})}, {}, {}, 0);
    const auto repeated = [](const std::string& fragment, int times) {
        std::string bytes;
        for (int time = 0; time < times; ++time)
            bytes += fragment;
        return bytes;
    };
    const std::string start = h264() + repeated(second, 12);
    const std::string later_damage = start + damaged + repeated(second, 8);
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
        {start + damaged + long_whole, start.size()},
        {start + damaged + long_damaged, start.size()},
        {start + damaged + long_whole + long_whole, start.size()},
        {start + damaged + repeated(long_whole, 3), std::nullopt},
        // Damage between the last fragment and ten seconds back goes, and before that it stays.
        {start + damaged + repeated(second, 2), start.size()},
        {start + damaged + repeated(second, 5), start.size()},
        {start + damaged + repeated(second, 9), start.size()},
        {start + damaged + repeated(second, 10), std::nullopt},
        // Ten seconds back from the damage that goes.
        {later_damage + damaged + repeated(second, 3), start.size()},
        {start + damaged + repeated(timeless, 999), start.size()},
        {start + damaged + repeated(timeless, 1000), std::nullopt},
    };
    for (const auto& [bytes, start] : cases)
        expect_cut(bytes, start);

    // A bound of bytes ends the tail before the fragment that would pass it. The judging of the tails before
    // each cut stops where one reaches back past the fragments held, twice the tail's bounds, and then only
    // what follows the whole boxes goes.
    const UnflushedTail small{.most_bytes = 3 * second.size() + damaged.size()};
    const std::string cascade =
        start + damaged + repeated(second, 3) + damaged + repeated(second, 3) + damaged;
    const std::pair<std::string, std::optional<std::uint64_t>> bounded[] = {
        {start + damaged + repeated(second, 3), start.size()},
        {start + damaged + repeated(second, 4), std::nullopt},
        {cascade, std::nullopt},
        {cascade + second.substr(0, 30), cascade.size()},
    };
    for (const auto& [bytes, start] : bounded)
        expect_cut(bytes, start, small);
    expect_cut(cascade, start.size());
}

// However many samples its whole fragments hold, a recording is kept whole and counted: 17 million is one of
// fifteen hours at 120 frames a second with four sound tracks. Its media data is holes here, which the
// walks never read. A file of as many samples of a byte is past the budget of its walks: it is left as it
// is, and its length says nothing.
TEST(TornFragment, KeepsWholeFragmentsOfMoreSamplesThanAFixedBudget) {
    constexpr std::int64_t samples = 1'000'000;
    const auto fragment = [](std::int64_t sample_size) {
        const auto moof = [&](std::int64_t data_offset) {
            return box("moof", box("traf", box("tfhd", words({0x20010, 1, sample_size})) +
                                               box("trun", words({1, samples, data_offset}))));
        };
        return moof(std::ssize(moof(0)) + 8) + words({8 + samples * sample_size}) + "mdat";
    };
    const ScratchFolder folder;
    const Path long_recording = folder / "long.mp4";
    std::uint64_t size = 0;
    {
        std::ofstream file(long_recording, std::ios::binary);
        file << fragmented("");
        for (int index = 0; index < 17; ++index) {
            file << fragment(200);
            file.seekp(samples * 200, std::ios::cur);
        }
        size = static_cast<std::uint64_t>(file.tellp());
    }
    std::filesystem::resize_file(long_recording, size);
    Reader reader = must(Reader::open(long_recording));
    EXPECT_EQ(torn_fragment_start(reader), std::nullopt);
    EXPECT_EQ(read_video_length(long_recording), (VideoLength{17 * samples, 17 * samples / 4.0}));
    // And judged to its end: a fragment torn after them goes.
    std::ofstream(long_recording, std::ios::binary | std::ios::app) << fragment(200).substr(0, 30);
    Reader torn = must(Reader::open(long_recording));
    EXPECT_EQ(torn_fragment_start(torn), size);

    std::string crafted = fragmented("");
    for (int index = 0; index < 17; ++index)
        crafted += fragment(1) + std::string(samples, 'x');
    expect_cut(crafted, std::nullopt);
    EXPECT_EQ(length_of(crafted), std::nullopt);
}

// Each sample takes at least a byte of its fragment's media data. A run that claims more than that holds is
// damaged, with fields for each sample or without, and a file of fragments that each claim 2^24 samples of
// no bytes is judged at its first; nor do all the runs of a file claim more samples than it has bytes.
TEST(TornFragment, BoundsTheSamplesOfARunByItsMediaData) {
    const auto claiming = [](std::int64_t count, bool with_sizes = false, std::int64_t size = 0) {
        std::string sizes;
        for (std::int64_t sample = 0; with_sizes && sample < count; ++sample)
            sizes += words({size});
        const auto moof = [&](std::int64_t data_offset) {
            return box(
                "moof",
                box("traf", box("tfhd", words({0x20010, 1, size})) +
                                box("trun", words({with_sizes ? 0x201 : 1, count, data_offset}) + sizes)));
        };
        return moof(std::ssize(moof(0)) + 8) + box("mdat", std::string(24, 'x'));
    };
    std::string many;
    for (int fragment = 0; fragment < 600; ++fragment)
        many += claiming(1 << 24);
    const std::string full = claiming(24) + claiming(24, true);
    // Of a byte each, so that a run of as many samples as its media data holds bytes is whole. One of no
    // bytes is damage wherever it lies, for players refuse the whole file for it.
    const std::string filled = claiming(24, false, 1) + claiming(24, true, 1);
    const std::pair<std::string, std::optional<std::uint64_t>> cases[] = {
        {fragmented(filled), std::nullopt},
        {fragmented(filled + claiming(25, false, 1)), fragmented(filled).size()},
        {fragmented(filled + claiming(25, true, 1)), fragmented(filled).size()},
        {fragmented(filled + claiming(24)), fragmented(filled).size()},
        {fragmented(full), fragmented("").size()},
        {fragmented(many), fragmented("").size()},
    };
    for (const auto& [bytes, start] : cases)
        expect_cut(bytes, start);
    EXPECT_GT(fragmented(many).size(), 27'000U);
    EXPECT_EQ(length_of(fragmented(many)), (VideoLength{0, 0}));
    // Samples of no bytes make players refuse the file; of a byte, they count up to the damage.
    EXPECT_EQ(length_of(fragmented(full + claiming(25))), std::nullopt);
    EXPECT_EQ(length_of(fragmented(claiming(24, false, 1) + claiming(24, true, 1) + claiming(25, false, 1))),
              (VideoLength{48, 12.0}));
    EXPECT_THAT(times_of(fragmented(many)).seconds, IsEmpty());
    EXPECT_EQ(times_of(fragmented(full)).seconds.size(), 48U);

    // Fragments whose media data is not after them may claim what follows them, but not all of them together
    // more than the file holds.
    const std::string unplaced = fragment(1, box("trun", words({0, 300})));
    const std::string tail = box("free", std::string(300, 'x'));
    const std::string two = fragmented(unplaced + unplaced + tail);
    const std::string four = fragmented(unplaced + unplaced + unplaced + unplaced + tail);
    ASSERT_LT(four.size(), 1200U);
    EXPECT_EQ(times_of(two).seconds.size(), 600U);
    EXPECT_THAT(times_of(four).seconds, IsEmpty());
}

TEST(SampleTimes, SnapsOnlyToNearbySamples) {
    const SampleTimes times{{1.0, 1.00390625, 2.0}};
    EXPECT_EQ(times.snap(0.997), 1.0);
    EXPECT_EQ(times.snap(1.001953125), 1.0);
    EXPECT_EQ(times.snap(2.003), 2.0);
    EXPECT_EQ(times.snap(1.995), 1.995);
}

} // namespace
} // namespace quorvine::mp4
