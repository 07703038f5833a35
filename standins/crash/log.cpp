/*
 * Turns operations into the bytes of a log and back, and classifies them for crash checks. Records
 * follow one another with no header or separator, so `decode_log` finds each one only by reading
 * the whole of the one before. `encode` and `decode_log` must therefore handle the same fields in
 * the same order and widths.
 */
#include "crash/log.hpp"

#include <cerrno>
#include <cstring>

namespace quorvine::standin::crash {
namespace {

// Copies the number in the machine's own byte order and at the width of its type, so changing a
// field's type changes the log format.
template <class Number>
void put(std::string& bytes, Number number) {
    char raw[sizeof number];
    std::memcpy(raw, &number, sizeof number);
    bytes.append(raw, sizeof raw);
}

// The length goes first, in eight bytes: "ab" takes ten bytes, and text may hold zero bytes
// without escaping.
void put_text(std::string& bytes, std::string_view text) {
    put(bytes, static_cast<std::uint64_t>(text.size()));
    bytes.append(text);
}

/// Takes from the front of the bytes that are left.
class Reader {
public:
    explicit Reader(std::string_view bytes) : left_(bytes) {}

    bool empty() const { return left_.empty(); }

    template <class Number>
    bool take(Number& number) {
        if (left_.size() < sizeof number)
            return false;
        std::memcpy(&number, left_.data(), sizeof number);
        left_.remove_prefix(sizeof number);
        return true;
    }

    // A failure may come after the length was consumed, so the reader is of no use afterwards.
    bool take_text(std::string& text) {
        std::uint64_t size = 0;
        if (!take(size) || left_.size() < size)
            return false;
        text.assign(left_.substr(0, size));
        left_.remove_prefix(size);
        return true;
    }

private:
    std::string_view left_;
};

} // namespace

bool is_cut_point(const Operation& operation) {
    return operation.kind != OperationKind::Mark;
}

bool makes_durable(const Operation& flush) {
    // For other kinds `other` is no errno; for a write it is a time.
    if (flush.kind != OperationKind::Flush && flush.kind != OperationKind::FlushFolder)
        return false;
    switch (flush.other) {
    case 0:
    case EINVAL:
    case ENOTSUP:
    case ENOSYS:
        return true;
    default:
        return false;
    }
}

// With all three texts empty a record takes 69 bytes: 1 for the kind, 4 for the thread and 64 for
// the rest.
std::string encode(const Operation& operation) {
    std::string bytes;
    put(bytes, static_cast<std::uint8_t>(operation.kind));
    put(bytes, operation.thread);
    put(bytes, operation.node);
    put(bytes, operation.folder);
    put_text(bytes, operation.name);
    put(bytes, operation.to_folder);
    put_text(bytes, operation.to_name);
    put(bytes, operation.other);
    put(bytes, operation.offset);
    put_text(bytes, operation.data);
    return bytes;
}

Result<std::vector<Operation>> decode_log(std::string_view bytes) {
    std::vector<Operation> operations;
    Reader reader(bytes);
    while (!reader.empty()) {
        Operation operation;
        std::uint8_t kind = 0;
        if (!reader.take(kind) || !reader.take(operation.thread) || !reader.take(operation.node) ||
            !reader.take(operation.folder) || !reader.take_text(operation.name) ||
            !reader.take(operation.to_folder) || !reader.take_text(operation.to_name) ||
            !reader.take(operation.other) || !reader.take(operation.offset) ||
            !reader.take_text(operation.data))
            return fail(fmt::format("the log ends inside operation {}", operations.size()),
                        ErrorKind::InvalidData);
        // Relies on `Mark` being the last kind, with value 15: a 16 is refused before the cast.
        if (kind > static_cast<std::uint8_t>(OperationKind::Mark))
            return fail(fmt::format("operation {} is of no known kind ({})", operations.size(), kind),
                        ErrorKind::InvalidData);
        operation.kind = static_cast<OperationKind>(kind);
        operations.push_back(std::move(operation));
    }
    return operations;
}

} // namespace quorvine::standin::crash
