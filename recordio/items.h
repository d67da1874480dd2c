// The items a statement can take: scalars, arrays, and item lists built from a loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "fixed_field.h"

namespace recordio {

// The list-directed "format" (*) of a READ or WRITE.
struct ListDirected {};
inline constexpr ListDirected list_io{};

// The value of one output item, as the edits see it.
struct OutItem {
    enum class Kind { real, integer, chars };
    Kind kind;
    float real = 0;
    std::int32_t integer = 0;
    std::string_view chars{};
};

// Where one input item goes: a real, or a character field of a fixed length.
struct InItem {
    enum class Kind { real, chars };
    Kind kind;
    float* real = nullptr;
    char* chars = nullptr;
    std::size_t length = 0;
};

// An implied-DO list: fn(i, emit) is called for i = 0 .. count-1 and passes its items to emit.
template <class Fn>
struct Each {
    int count;
    Fn fn;
};
template <class Fn>
Each<Fn> each(int count, Fn fn) {
    return {count, std::move(fn)};
}

// The items v[0], sep, v[1], sep, ..., v[n-1]: a row of values with a separator between them.
template <class T, class Sep>
struct Joined {
    std::span<const T> values;
    Sep separator;
};
template <class T, class Sep>
Joined<T, Sep> joined(std::span<const T> values, Sep separator) {
    return {values, separator};
}

namespace detail {

template <class T>
inline constexpr bool is_span = false;
template <class T, std::size_t E>
inline constexpr bool is_span<std::span<T, E>> = true;
template <class T>
inline constexpr bool is_each = false;
template <class Fn>
inline constexpr bool is_each<Each<Fn>> = true;
template <class T>
inline constexpr bool is_joined = false;
template <class T, class Sep>
inline constexpr bool is_joined<Joined<T, Sep>> = true;

template <class>
inline constexpr bool unsupported = false;

// The text of a character item.
template <class T>
    requires is_fixed_field<T> || std::is_convertible_v<const T&, std::string_view>
std::string_view separator_text(const T& item) {
    if constexpr (is_fixed_field<T>) {
        return item.view();
    } else {
        return std::string_view(item);
    }
}

// Hands one output item (or each item of a list) to a writer.
template <class Writer, class T>
void put_item(Writer& w, const T& item) {
    if constexpr (std::is_same_v<T, float>) {
        w.put({OutItem::Kind::real, item});
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        w.put({OutItem::Kind::integer, 0, item});
    } else if constexpr (is_fixed_field<T>) {
        w.put({OutItem::Kind::chars, 0, 0, item.view()});
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        w.put({OutItem::Kind::chars, 0, 0, std::string_view(item)});
    } else if constexpr (is_span<T>) {
        for (const auto& v : item) put_item(w, v);
    } else if constexpr (is_joined<T> && requires { w.put_joined(item.values, separator_text(item.separator)); }) {
        w.put_joined(item.values, separator_text(item.separator));
    } else if constexpr (is_joined<T>) {
        for (std::size_t i = 0; i < item.values.size(); ++i) {
            if (i > 0) put_item(w, item.separator);
            put_item(w, item.values[i]);
        }
    } else if constexpr (is_each<T>) {
        auto emit = [&w](const auto&... xs) { (put_item(w, xs), ...); };
        for (int i = 0; i < item.count; ++i) item.fn(i, emit);
    } else {
        static_assert(unsupported<T>, "items are float, int32_t, text, spans, joined() or each()");
    }
}

// Reads one input item (or each element of an array).
template <class Reader, class T>
void get_item(Reader& r, T& item) {
    if constexpr (is_span<T>) {
        for (auto& v : item) r.get(v);
    } else {
        r.get(item);
    }
}

}  // namespace detail
}  // namespace recordio
