// The bytes of one file as the archive hands them out: one owner at a time, moved, never
// copied. Sixteen zero bytes always follow the data, so text parsers may read the buffer as
// a terminated string and a decoder may look a little past the end without overrunning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

class ByteBuffer {
 public:
  static constexpr std::size_t kPadding = 16;

  // Absent: no bytes at all (a file that was not found, or a buffer moved away).
  ByteBuffer() = default;

  // size zero bytes, then the padding.
  static ByteBuffer Zeroed(std::size_t size) {
    ByteBuffer b;
    b.data_ = std::make_unique<char[]>(size + kPadding);
    b.size_ = size;
    return b;
  }
  // The same for a size read from outside: absent when the memory is not there, so the reader
  // refuses the file as it refuses a damaged one instead of ending the program.
  static ByteBuffer TryZeroed(std::size_t size) {
    ByteBuffer b;
    if (size > SIZE_MAX - kPadding) return b;
    b.data_.reset(new (std::nothrow) char[size + kPadding]());
    if (b.data_) b.size_ = size;
    return b;
  }
  static ByteBuffer CopyOf(const void* bytes, std::size_t size) {
    ByteBuffer b = Zeroed(size);
    if (size) std::memcpy(b.data_.get(), bytes, size);
    return b;
  }

  ByteBuffer(ByteBuffer&& other) noexcept : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
      data_ = std::move(other.data_);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // True when bytes are held, even none: a file of length zero is present, not absent.
  explicit operator bool() const { return data_ != nullptr; }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }

  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(data_.get()); }
  const char* begin() const { return data_.get(); }
  const char* end() const { return data_.get() + size_; }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
};
