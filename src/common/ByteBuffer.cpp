/*
 * Manages one malloc block by hand, with size_ bytes in use out of capacity_ allocated. Growth
 * runs from Append through Extend and Resize to Reserve, where the block is allocated or enlarged.
 */
#include "common/ByteBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace quorvel {

ByteBuffer::~ByteBuffer() { std::free(data_); }

ByteBuffer::ByteBuffer(const ByteBuffer& other) { Append(other.view()); }

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
    // Without this test, Clear would empty the source too.
    if (this != &other) {
        Clear();
        Append(other.view());
    }
    return *this;
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void ByteBuffer::Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    // realloc moves a large block by remapping its pages rather than copying them.
    void* grown = std::realloc(data_, capacity);
    // A failed realloc leaves the old block allocated, and data_ still points to it.
    if (!grown) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
}

void ByteBuffer::Resize(std::size_t size) {
    // Growing by half keeps repeated appends cheap: a full 100-byte buffer asked for 101 gets 214.
    if (size > capacity_) Reserve(std::max(size, capacity_ + capacity_ / 2 + 64));
    size_ = size;
}

char* ByteBuffer::Extend(std::size_t n) {
    // Kept as an offset because Resize may move the block.
    const std::size_t at = size_;
    Resize(size_ + n);
    return data_ + at;
}

void ByteBuffer::Append(std::string_view bytes) {
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (bytes.empty()) return;
    std::memcpy(Extend(bytes.size()), bytes.data(), bytes.size());
}

}  // namespace quorvel
