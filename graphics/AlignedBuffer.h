// An owned, zero-initialised array whose first element sits on a 32-byte boundary, so that the
// four-pixel groups of the span routines fall on the same columns of every row.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

template <typename T>
class AlignedBuffer {
public:
    static constexpr std::size_t kAlignment = 32;

    AlignedBuffer() = default;
    explicit AlignedBuffer(std::size_t count) { Reset(count); }

    // A buffer of zero elements still has a valid, unique address.
    void Reset(std::size_t count) {
        const std::size_t bytes = count == 0 ? kAlignment : count * sizeof(T);
        void* memory = ::operator new(bytes, std::align_val_t{kAlignment});
        std::memset(memory, 0, bytes);
        data_.reset(static_cast<T*>(memory));
        count_ = count;
    }
    void Free() {
        data_.reset();
        count_ = 0;
    }

    T* Data() const { return data_.get(); }
    std::size_t Count() const { return count_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    struct Deleter {
        void operator()(T* p) const { ::operator delete(p, std::align_val_t{kAlignment}); }
    };
    std::unique_ptr<T, Deleter> data_;
    std::size_t count_ = 0;
};
