/*
 * Joins adjoining pieces of sound in a buffer and writes them as one block when it is long enough.
 */
#include "recorder/block_writer.hpp"

namespace quorvine::recorder {

Result<void> BlockWriter::push(platform::Encoder& encoder, const PlacedAudio& audio) {
    // A block has a single start, so a piece that does not adjoin the buffer forces out what is
    // there.
    if (audio.start != buffer_.end())
        TRY(flush(encoder));
    if (buffer_.samples.empty())
        buffer_.start = audio.start;
    buffer_.samples.insert(buffer_.samples.end(), audio.samples.begin(), audio.samples.end());
    if (buffer_.frames() >= block_frames_)
        return flush(encoder);
    return {};
}

Result<void> BlockWriter::flush(platform::Encoder& encoder) {
    if (buffer_.samples.empty())
        return {};
    Result<void> written = encoder.write_audio_samples(track_, buffer_.start, buffer_.samples);
    // Cleared even after a failed write, so those samples are not tried again.
    buffer_.samples.clear();
    return written;
}

} // namespace quorvine::recorder
