#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace kestrum {

// A vector kept in one shared box: copying shares the box, and every write
// first copies the vector when another holder shares it. Reads behave as
// std::vector's do, and a SharedVector converts to `const std::vector<T>&`.
//
// Items hold their files this way: an item is copied whole into every
// projection of a browser (tens of thousands of them on each change), and a
// copy now costs one reference count instead of a copy of every file.
//
// Unlike SharedOptional, reads never detach: there is no non-const begin()
// or operator[], so iterating a non-const holder never copies. Writes say
// so: push_back, insert, erase and the other vector writes below, and
// mutableValues() for edits in place (sorting, changing an element).
//
// Copies may be read and copied on any thread at once: the box is never
// written while more than one holder shares it. A holder itself is not
// synchronised: writing one holder while another thread reads that same
// holder is a data race, as with std::vector. An empty holder owns no box and
// allocates nothing.
//
// References and iterators obtained from a holder stay valid until that
// holder is next written or assigned (a write may move it to a new box).
template <typename T> class SharedVector {
public:
    using value_type = T;
    using size_type = typename std::vector<T>::size_type;
    using difference_type = typename std::vector<T>::difference_type;
    using const_reference = const T&;
    using reference = const T&;
    using const_pointer = const T*;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;
    using reverse_iterator = const_reverse_iterator;

    SharedVector() noexcept = default;
    SharedVector(const std::vector<T>& values)
    {
        if (!values.empty())
            box_ = std::make_shared<std::vector<T>>(values);
    }
    SharedVector(std::vector<T>&& values)
    {
        if (!values.empty())
            box_ = std::make_shared<std::vector<T>>(std::move(values));
    }
    SharedVector(std::initializer_list<T> values) : SharedVector(std::vector<T>(values)) {}
    template <std::input_iterator InputIt>
    SharedVector(InputIt first, InputIt last) : SharedVector(std::vector<T>(first, last))
    {
    }

    SharedVector& operator=(const std::vector<T>& values) { return *this = SharedVector(values); }
    SharedVector& operator=(std::vector<T>&& values) { return *this = SharedVector(std::move(values)); }
    SharedVector& operator=(std::initializer_list<T> values) { return *this = SharedVector(values); }

    // Reads.

    const std::vector<T>& values() const noexcept { return box_ ? *box_ : emptyValues(); }
    operator const std::vector<T>&() const noexcept { return values(); }

    size_type size() const noexcept { return box_ ? box_->size() : 0; }
    bool empty() const noexcept { return !box_ || box_->empty(); }
    size_type capacity() const noexcept { return box_ ? box_->capacity() : 0; }

    const T& operator[](size_type index) const { return (*box_)[index]; }
    const T& at(size_type index) const { return values().at(index); }
    const T& front() const { return box_->front(); }
    const T& back() const { return box_->back(); }
    const T* data() const noexcept { return box_ ? box_->data() : nullptr; }

    const_iterator begin() const noexcept { return values().begin(); }
    const_iterator end() const noexcept { return values().end(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    const_reverse_iterator rbegin() const noexcept { return values().rbegin(); }
    const_reverse_iterator rend() const noexcept { return values().rend(); }
    const_reverse_iterator crbegin() const noexcept { return rbegin(); }
    const_reverse_iterator crend() const noexcept { return rend(); }

    // Writes. Each one first copies the vector when another holder shares it.

    // The vector itself, for edits in place. The reference is valid until
    // this holder is next copied from, assigned or written.
    std::vector<T>& mutableValues()
    {
        if (!box_)
            box_ = std::make_shared<std::vector<T>>();
        else if (box_.use_count() > 1)
            box_ = std::make_shared<std::vector<T>>(std::as_const(*box_));
        return *box_;
    }

    void push_back(const T& value) { mutableValues().push_back(value); }
    void push_back(T&& value) { mutableValues().push_back(std::move(value)); }
    template <typename... Args> const T& emplace_back(Args&&... args)
    {
        return mutableValues().emplace_back(std::forward<Args>(args)...);
    }
    void pop_back() { mutableValues().pop_back(); }

    const_iterator insert(const_iterator position, const T& value)
    {
        return insertAt(position, [&](std::vector<T>& v, auto at) { return v.insert(at, value); });
    }
    const_iterator insert(const_iterator position, T&& value)
    {
        return insertAt(position, [&](std::vector<T>& v, auto at) { return v.insert(at, std::move(value)); });
    }
    template <std::input_iterator InputIt> const_iterator insert(const_iterator position, InputIt first, InputIt last)
    {
        return insertAt(position, [&](std::vector<T>& v, auto at) { return v.insert(at, first, last); });
    }
    const_iterator insert(const_iterator position, std::initializer_list<T> values)
    {
        return insertAt(position, [&](std::vector<T>& v, auto at) { return v.insert(at, values); });
    }

    const_iterator erase(const_iterator position) { return erase(position, std::next(position)); }
    const_iterator erase(const_iterator first, const_iterator last)
    {
        const difference_type from = first - begin();
        const difference_type count = last - first;
        if (count == 0)
            return begin() + from;
        std::vector<T>& v = mutableValues();
        return v.erase(v.begin() + from, v.begin() + from + count);
    }

    void clear() noexcept { box_.reset(); }
    void reserve(size_type capacity) { mutableValues().reserve(capacity); }
    void resize(size_type count) { mutableValues().resize(count); }
    void resize(size_type count, const T& value) { mutableValues().resize(count, value); }

    // Equal contents; holders sharing one box are equal at once.
    friend bool operator==(const SharedVector& a, const SharedVector& b)
    {
        return a.box_ == b.box_ || a.values() == b.values();
    }
    friend bool operator==(const SharedVector& a, const std::vector<T>& b) { return a.values() == b; }

private:
    static const std::vector<T>& emptyValues() noexcept
    {
        static const std::vector<T> empty;
        return empty;
    }

    // Runs `insert` on the writable vector at the index `position` stood for
    // in this holder's vector before the write detached it.
    template <typename Insert> const_iterator insertAt(const_iterator position, Insert&& insert)
    {
        const difference_type index = position - begin();
        std::vector<T>& v = mutableValues();
        return insert(v, v.cbegin() + index);
    }

    std::shared_ptr<std::vector<T>> box_;
};

} // namespace kestrum
