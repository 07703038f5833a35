#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Whole fragmented files made from the fuzzer's input, with a record of where each of their samples lies.
namespace quorvine::mp4::fuzzing {

/// The input, as numbers of as many bytes as their range needs, and zeros once it is used up.
class Input {
public:
    Input(const char* data, std::size_t size) : data_(data, size) {}

    bool empty() const { return data_.empty(); }
    std::uint32_t next(std::uint32_t below) {
        std::uint64_t value = 0;
        for (std::uint64_t range = 1; range < below && !data_.empty(); range <<= 8) {
            value = value << 8 | static_cast<unsigned char>(data_.front());
            data_.remove_prefix(1);
        }
        return static_cast<std::uint32_t>(value % below);
    }

private:
    std::string_view data_;
};

inline std::string be(std::uint64_t value, int bytes) {
    std::string text;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        text += static_cast<char>(value >> shift);
    return text;
}

inline std::string zeros(std::size_t count) {
    return std::string(count, '\0');
}

inline std::string box(std::string_view kind, std::string_view payload = {}) {
    return be(payload.size() + 8, 4).append(kind).append(payload);
}

inline std::string track(std::uint32_t id, std::string_view handler, std::uint32_t timescale,
                         std::string_view tables) {
    return box("trak",
               box("tkhd", zeros(12) + be(id, 4)) +
                   box("mdia", box("mdhd", zeros(12) + be(timescale, 4) + zeros(4)) +
                                   box("hdlr", zeros(8).append(handler)) + box("minf", box("stbl", tables))));
}

/// A run of zeros of any length up to three pages: a page of them in the samples of H.264 is damage, and in
/// those of PCM silence or between the samples is not.
inline std::string zero_run(Input& input) {
    return zeros(input.next(3 * 4096));
}

/// The sound of a whole file: AAC, whose samples hold no page of zeros and never end in a zero, or PCM, whose
/// silence may do both.
enum class Sound { Aac, Pcm };

/// The video's timescale.
inline constexpr std::uint32_t video_timescale = 30;

struct Sample {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    /// Of H.264 or AAC, in which zeros that a lost write leaves are damage.
    bool coded = false;
};

/// A top-level box of the file after its movie box: a fragment, its "moof" and "mdat" together, or any other.
struct Piece {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    /// Where the samples of a fragment begin, after the header of its "mdat"; `start` for any other box.
    std::uint64_t data_start = 0;
    std::vector<Sample> samples;
    std::int64_t video_samples = 0;
    std::int64_t video_ticks = 0;
};

struct WholeFile {
    std::string bytes;
    std::uint64_t movie_end = 0;
    std::vector<Piece> pieces;
};

namespace file_parts {

/// A fragment of H.264 samples in track 1 and sound in track 2, with its "mdat", all of it whole, that begins
/// at `start`. Each sample lasts as long as the input says, none at all included.
inline Piece fragment(Input& input, int length_size, Sound sound, std::uint64_t start, std::string& bytes) {
    Piece piece{.start = start};
    std::string video_fields;
    std::string video_data;
    std::vector<Sample> video_samples;
    for (std::uint32_t samples = input.next(6); samples > 0; --samples) {
        std::string sample;
        for (std::uint32_t units = input.next(3) + 1; units > 0; --units) {
            std::string unit(1 + input.next(200), static_cast<char>(1 + input.next(255)));
            // Zeros that fill no page of the file, inside a NAL unit whose length has room for them.
            if (length_size > 1 && input.next(8) == 0)
                unit += zeros(input.next(4096)) + "u";
            sample += be(unit.size(), length_size) + unit;
        }
        const std::uint32_t duration = input.next(4) == 0 ? 0 : input.next(3) == 0 ? 30 * input.next(20) : 1;
        piece.video_ticks += duration;
        ++piece.video_samples;
        video_fields += be(duration, 4) + be(sample.size(), 4);
        video_samples.push_back({video_data.size(), sample.size(), true});
        video_data += sample;
    }
    std::string sound_fields;
    std::string sound_data;
    std::vector<Sample> sound_samples;
    for (std::uint32_t samples = input.next(4); samples > 0; --samples) {
        std::string sample;
        if (sound == Sound::Pcm && input.next(2) == 0)
            sample = input.next(2) == 0 ? zero_run(input) + "s" : "s" + zero_run(input);
        else
            sample = std::string(4 + input.next(8), static_cast<char>(1 + input.next(255)));
        sound_fields += be(input.next(2) * 1024, 4) + be(sample.size(), 4);
        sound_samples.push_back({sound_data.size(), sample.size(), sound == Sound::Aac});
        sound_data += sample;
    }
    const bool sound_first = input.next(2) == 1;
    const std::string padding = input.next(3) == 0 ? zero_run(input) : std::string(input.next(3), 'p');
    const auto movie_fragment = [&](std::uint64_t data_start) {
        const std::uint64_t video_at = data_start + (sound_first ? sound_data.size() : 0);
        const std::uint64_t sound_at = data_start + (sound_first ? 0 : video_data.size());
        const std::string video = box("traf", box("tfhd", be(0x20000, 4) + be(1, 4)) +
                                                  box("trun", be(0x301, 4) + be(video_fields.size() / 8, 4) +
                                                                  be(video_at, 4) + video_fields));
        const std::string sound_box =
            box("traf", box("tfhd", be(0x20000, 4) + be(2, 4)) +
                            box("trun", be(0x301, 4) + be(sound_fields.size() / 8, 4) + be(sound_at, 4) +
                                            sound_fields));
        return box("moof", sound_first ? sound_box + video : video + sound_box);
    };
    const std::uint64_t data_offset = movie_fragment(0).size() + 8;
    piece.data_start = start + data_offset;
    const std::uint64_t video_at = piece.data_start + (sound_first ? sound_data.size() : 0);
    const std::uint64_t sound_at = piece.data_start + (sound_first ? 0 : video_data.size());
    for (Sample& sample : video_samples)
        sample.offset += video_at;
    for (Sample& sample : sound_samples)
        sample.offset += sound_at;
    piece.samples = std::move(video_samples);
    piece.samples.insert(piece.samples.end(), sound_samples.begin(), sound_samples.end());
    const std::string media = sound_first ? sound_data + video_data : video_data + sound_data;
    bytes += movie_fragment(data_offset) + box("mdat", media + padding);
    piece.end = bytes.size();
    return piece;
}

/// A whole box of a kind that holds no samples.
inline Piece other_box(Input& input, std::uint64_t start, std::string& bytes) {
    static constexpr std::string_view kinds[] = {"free", "skip", "sidx", "ssix", "styp", "prft",
                                                 "emsg", "uuid", "mfra", "mdat", "moov"};
    std::string kind(kinds[input.next(std::size(kinds))]);
    if (input.next(2) == 1)
        for (char& letter : kind)
            letter = static_cast<char>(std::max<std::uint32_t>(1, input.next(256)));
    if (kind == "moof")
        kind = "mooF";
    std::string payload(input.next(40), 'o');
    for (char& byte : payload)
        byte = static_cast<char>(input.next(256));
    bytes += box(kind, payload);
    return {.start = start, .end = bytes.size(), .data_start = start};
}

} // namespace file_parts

/// A file of whole boxes in any order, whose fragments hold whole samples: H.264 with NAL lengths of one to
/// four bytes, and AAC or PCM. Within a limit that keeps a run's memory small, whatever the input.
inline WholeFile make_whole_file(Input& input) {
    const int length_size = static_cast<int>(input.next(4)) + 1;
    const std::string configuration =
        box("avcC", std::string{1, 100, 0, 31, static_cast<char>(0xFC | (length_size - 1))});
    const std::string video_tables =
        box("stts", zeros(8)) + box("stsd", zeros(4) + be(1, 4) + box("avc1", zeros(78) + configuration));
    const Sound sound = input.next(2) == 0 ? Sound::Aac : Sound::Pcm;
    // An "esds" of AAC LC, or PCM of 16 bits.
    const std::string sound_entry =
        sound == Sound::Aac
            ? box("mp4a", zeros(28) + box("esds", zeros(4) + "\x03\x19" + zeros(3) + "\x04\x11\x40" +
                                                      zeros(12) + "\x05\x02\x11\x90\x06\x01\x02"))
            : box("sowt", zeros(28));
    const std::string sound_tables = box("stts", zeros(8)) + box("stsd", zeros(4) + be(1, 4) + sound_entry);
    const std::string extends =
        box("mvex", box("trex", zeros(4) + be(1, 4) + be(1, 4) + be(1, 4) + zeros(8)) +
                        box("trex", zeros(4) + be(2, 4) + be(1, 4) + be(1024, 4) + be(4, 4) + zeros(4)));
    WholeFile file;
    file.bytes = box("ftyp", "isom") + box("moov", box("mvhd", zeros(12) + be(1000, 4) + zeros(4)) +
                                                       track(1, "vide", video_timescale, video_tables) +
                                                       track(2, "soun", 48000, sound_tables) + extends);
    file.movie_end = file.bytes.size();
    for (int boxes = 0; boxes < 64 && !input.empty() && file.bytes.size() < 1 << 16; ++boxes) {
        const std::uint64_t start = file.bytes.size();
        file.pieces.push_back(input.next(2) == 0
                                  ? file_parts::fragment(input, length_size, sound, start, file.bytes)
                                  : file_parts::other_box(input, start, file.bytes));
    }
    return file;
}

} // namespace quorvine::mp4::fuzzing
