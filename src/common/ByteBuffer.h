#pragma once

#include <cstddef>
#include <string_view>

// A growable run of bytes whose new room is left as it comes rather than filled with zeros: for
// what is written whole right after it is made (a file read into it, a directory's texts), where
// the filling would be a pass over the memory of its own.
namespace quorvel {

class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer& other);
    ByteBuffer& operator=(const ByteBuffer& other);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;

    [[nodiscard]] char* data() { return data_; }
    [[nodiscard]] const char* data() const { return data_; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] std::string_view view() const { return {data_, size_}; }

    // Room for capacity bytes in all, so that growing up to there does not move the bytes.
    void Reserve(std::size_t capacity);
    // Makes the buffer size bytes long; bytes past the old end are not set.
    void Resize(std::size_t size);
    // Makes the buffer n bytes longer and returns where those bytes go, not set.
    char* Extend(std::size_t n);
    void Append(std::string_view bytes);
    void Clear() { size_ = 0; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace quorvel
