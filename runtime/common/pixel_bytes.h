// SPDX-License-Identifier: MIT
// The bytes of decoded pixels. Like a vector of bytes of a fixed size, but it
// can take over a block that a C decoder allocated with malloc, so a decoded
// picture is never copied out of the decoder's buffer: at the banner's size a
// copy would add its whole size to the decoding's peak.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

namespace kestro::rt {

class PixelBytes {
public:
    using value_type = std::uint8_t;
    using iterator = std::uint8_t*;
    using const_iterator = const std::uint8_t*;

    PixelBytes() = default;
    // `size` bytes, zeroed.
    explicit PixelBytes(std::size_t size) : bytes_(allocate(size)), size_(size) {
        if (size) std::memset(bytes_.get(), 0, size);
    }
    PixelBytes(std::initializer_list<std::uint8_t> bytes) : PixelBytes(bytes.begin(), bytes.size()) {}
    PixelBytes(const std::vector<std::uint8_t>& bytes) : PixelBytes(bytes.data(), bytes.size()) {}
    PixelBytes(const PixelBytes& other) : PixelBytes(other.data(), other.size()) {}
    PixelBytes(PixelBytes&& other) noexcept = default;
    PixelBytes& operator=(const PixelBytes& other) { return *this = PixelBytes(other); }
    PixelBytes& operator=(PixelBytes&& other) noexcept = default;

    // Takes over `size` bytes at `block`, which std::malloc allocated (or a
    // decoder through it); they are freed with std::free.
    static PixelBytes adopt(std::uint8_t* block, std::size_t size) {
        PixelBytes out;
        out.bytes_.reset(block);
        out.size_ = size;
        return out;
    }

    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }

    friend bool operator==(const PixelBytes& a, const PixelBytes& b) {
        return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), a.size_) == 0);
    }

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };

    static std::uint8_t* allocate(std::size_t size) {
        if (size == 0) return nullptr;
        auto* p = static_cast<std::uint8_t*>(std::malloc(size));
        if (!p) out_of_memory();
        return p;
    }
    // As a vector would: an exception, or an abort where there are none (the web module).
    [[noreturn]] static void out_of_memory() {
#if defined(__cpp_exceptions)
        throw std::bad_alloc();
#else
        std::abort();
#endif
    }
    PixelBytes(const std::uint8_t* bytes, std::size_t size) : bytes_(allocate(size)), size_(size) {
        if (size) std::memcpy(bytes_.get(), bytes, size);
    }

    std::unique_ptr<std::uint8_t[], Free> bytes_;
    std::size_t size_ = 0;
};

}  // namespace kestro::rt
