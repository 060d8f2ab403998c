/*
 * Implements the shared bodies behind UniString and NarrowString. A counted body is one heap
 * block: the Body header followed by capacity + 1 units. AllocateBody makes it, the caller fills
 * it, and FinishBody seals it by writing the terminator, length and XOR hash; MakeBody chains
 * these steps for concatenation. Copies raise the count, and Release lowers it and frees the block
 * at zero. The static empty body is never counted or freed, and empty and moved-from strings point
 * at it.
 */
#include "platform/unistring.h"

#include "platform/codepage1252.h"

#include <cstring>
#include <new>
#include <string>
#include <type_traits>

namespace {

template <typename Unit> int32_t TextLength(const Unit* text) {
    return text == nullptr ? 0 : static_cast<int32_t>(std::char_traits<Unit>::length(text));
}

bool IsSymbolFontUnit(char16_t unit) {
    return unit >= 0xF000 && unit <= 0xF0FF;
}

} // namespace

template <typename Unit> typename SharedText<Unit>::Body* SharedText<Unit>::EmptyBody() {
    static const Unit kEmptyText[1] = {0};
    // Fields in order: the text, length 0, hash 0, count 1, static, not inline.
    static Body body = {kEmptyText, 0, 0, 1, true, false};
    return &body;
}

template <typename Unit> void SharedText<Unit>::Release(Body* body) {
    // Static bodies return at once, without touching their count.
    if (body->isStatic || --body->referenceCount > 0) {
        return;
    }
    // An inline text lives in the body's own block, so only a separately allocated text is freed
    // here.
    if (!body->isInline) {
        ::operator delete(const_cast<Unit*>(body->text));
    }
    body->~Body();
    ::operator delete(body);
}

template <typename Unit> SharedText<Unit>::SharedText() : body_(EmptyBody()) {}

template <typename Unit>
SharedText<Unit>::SharedText(const SharedText& other) : body_(other.body_) {
    if (!body_->isStatic) {
        ++body_->referenceCount;
    }
}

template <typename Unit>
SharedText<Unit>::SharedText(SharedText&& other) noexcept : body_(other.body_) {
    // The source is left on the empty body, so its destructor releases nothing.
    other.body_ = EmptyBody();
}

template <typename Unit> SharedText<Unit>::~SharedText() {
    Release(body_);
}

template <typename Unit> SharedText<Unit>& SharedText<Unit>::operator=(const SharedText& other) {
    // Taking the new reference first makes assigning a string to itself harmless.
    if (!other.body_->isStatic) {
        ++other.body_->referenceCount;
    }
    Release(body_);
    body_ = other.body_;
    return *this;
}

template <typename Unit>
SharedText<Unit>& SharedText<Unit>::operator=(SharedText&& other) noexcept {
    // Without this check, a self-move would release the very body it is about to keep.
    if (this != &other) {
        Release(body_);
        body_ = other.body_;
        other.body_ = EmptyBody();
    }
    return *this;
}

template <typename Unit> bool SharedText<Unit>::operator==(const SharedText& other) const {
    // Sharing one body is equal without looking at the units. Otherwise hash and length reject
    // most unequal texts cheaply, but they are not enough on their own: "ab" and "ba" both have
    // hash 0x61 ^ 0x62 = 0x03 and length 2, so only the unit comparison separates them.
    if (body_ == other.body_) {
        return true;
    }
    return body_->hash == other.body_->hash && body_->length == other.body_->length &&
           std::char_traits<Unit>::compare(body_->text, other.body_->text,
                                           static_cast<size_t>(body_->length)) == 0;
}

template <typename Unit>
typename SharedText<Unit>::Body* SharedText<Unit>::AllocateBody(int32_t capacity) {
    // One block holds the header plus capacity + 1 units, the extra unit being the terminator. The
    // count starts at 1 for the string that will hold the body.
    void* block = ::operator new(sizeof(Body) + (static_cast<size_t>(capacity) + 1) * sizeof(Unit));
    Body* body = new (block) Body{nullptr, 0, 0, 1, false, true};
    body->text = reinterpret_cast<Unit*>(static_cast<char*>(block) + sizeof(Body));
    return body;
}

template <typename Unit> void SharedText<Unit>::FinishBody(Body* body, int32_t length) {
    Unit* text = const_cast<Unit*>(body->text);
    text[length] = 0;
    uint32_t hash = 0;
    for (int32_t i = 0; i < length; ++i) {
        // Units are zero-extended, so a char byte above 0x7F does not sign-extend. Example: "AB"
        // hashes to 0x41 ^ 0x42 = 0x03.
        hash ^= static_cast<std::make_unsigned_t<Unit>>(text[i]);
    }
    body->length = length;
    body->hash = static_cast<int32_t>(hash);
}

template <typename Unit>
typename SharedText<Unit>::Body* SharedText<Unit>::MakeBody(const Unit* first, int32_t firstLength,
                                                            const Unit* second,
                                                            int32_t secondLength) {
    const int32_t length = firstLength + secondLength;
    // Empty results allocate nothing and share the static body.
    if (length == 0) {
        return EmptyBody();
    }
    Body* body = AllocateBody(length);
    Unit* text = const_cast<Unit*>(body->text);
    std::char_traits<Unit>::copy(text, first, static_cast<size_t>(firstLength));
    std::char_traits<Unit>::copy(text + firstLength, second, static_cast<size_t>(secondLength));
    FinishBody(body, length);
    return body;
}

template <typename Unit> void SharedText<Unit>::Adopt(Body* body) {
    Release(body_);
    body_ = body;
}

template class SharedText<char16_t>;
template class SharedText<char>;

UniString::UniString(const char16_t* text)
    : SharedText<char16_t>(MakeBody(text, TextLength(text), nullptr, 0)) {}

UniString& UniString::operator=(const char16_t* text) {
    // The new body is made before the old one goes, in case text lies inside it.
    Adopt(MakeBody(text, TextLength(text), nullptr, 0));
    return *this;
}

UniString& UniString::operator=(const char* ansiText) {
    const int32_t length = TextLength(ansiText);
    if (length == 0) {
        Adopt(MakeBody(nullptr, 0, nullptr, 0));
        return *this;
    }
    Body* body = AllocateBody(length);
    // The body has room for one unit per byte, and FinishBody then takes all length units as
    // written.
    DecodeCp1252(ansiText, static_cast<size_t>(length), const_cast<char16_t*>(body->text));
    FinishBody(body, length);
    Adopt(body);
    return *this;
}

UniString UniString::Concat(const char16_t* text) const {
    return UniString(MakeBody(Text(), Length(), text, TextLength(text)));
}

UniString UniString::Concat(const UniString& other) const {
    return UniString(MakeBody(Text(), Length(), other.Text(), other.Length()));
}

void UniString::Append(const UniString& other) {
    // A new body is built rather than writing in place, because the current body may be shared
    // with copies.
    Adopt(MakeBody(Text(), Length(), other.Text(), other.Length()));
}

NarrowString UniString::ToNarrow() const {
    const int32_t length = Length();
    if (length == 0) {
        return NarrowString();
    }
    // No unit gives more than one byte, so the wide length bounds the narrow one.
    NarrowString::Body* body = NarrowString::AllocateBody(length);
    char* out = const_cast<char*>(body->text);
    const char16_t* text = Text();
    size_t written = 0;
    int32_t i = 0;
    while (i < length) {
        // Symbol-font units bypass the code page, so U+F041 becomes byte 0x41.
        if (IsSymbolFontUnit(text[i])) {
            out[written++] = static_cast<char>(text[i] & 0xFF);
            ++i;
            continue;
        }
        // Other units go to EncodeCp1252 in maximal runs, and its returned byte count advances the
        // output.
        int32_t runEnd = i;
        while (runEnd < length && !IsSymbolFontUnit(text[runEnd])) {
            ++runEnd;
        }
        written += EncodeCp1252(text + i, static_cast<size_t>(runEnd - i), out + written);
        i = runEnd;
    }
    // The block may have room left over; the length and hash cover only the bytes written.
    NarrowString::FinishBody(body, static_cast<int32_t>(written));
    return NarrowString(body);
}
