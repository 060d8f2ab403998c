#pragma once
// Reference-counted texts: copies share one body, freed when its last holder lets go. UniString
// holds UTF-16, NarrowString 8-bit text of the ANSI code page. Reference counts are plain
// integers: a string and its copies belong to one thread at a time. The shared empty bodies
// are the exception; they are static and never counted, so any thread may use them.

#include <cstdint>

template <typename Unit> struct SharedTextBody {
    const Unit* text;       // zero-terminated
    int32_t length;         // units, without the terminator
    int32_t hash;           // XOR of all units, each zero-extended
    int32_t referenceCount; // not kept for static bodies
    bool isStatic;          // the shared empty body: never counted, never freed
    bool isInline;          // body and text are one block, the text right behind the body
};

template <typename Unit> class SharedText {
public:
    using Body = SharedTextBody<Unit>;

    SharedText();
    SharedText(const SharedText& other);
    SharedText(SharedText&& other) noexcept;
    ~SharedText();
    SharedText& operator=(const SharedText& other);
    SharedText& operator=(SharedText&& other) noexcept;

    const Unit* Text() const { return body_->text; }
    int32_t Length() const { return body_->length; }
    int32_t Hash() const { return body_->hash; }
    int32_t ReferenceCount() const { return body_->referenceCount; }
    bool SharesBodyWith(const SharedText& other) const { return body_ == other.body_; }

    // Equal when both share one body, or when hash, length and every unit are equal.
    bool operator==(const SharedText& other) const;

protected:
    explicit SharedText(Body* body) : body_(body) {}
    // A new inline body holding first followed by second (the text of either may be null when
    // its length is 0), with length and hash computed; the shared empty body for no units.
    static Body* MakeBody(const Unit* first, int32_t firstLength, const Unit* second,
                          int32_t secondLength);
    // A new inline body of capacity units for the caller to fill; FinishBody then sets the
    // length, terminator and hash.
    static Body* AllocateBody(int32_t capacity);
    static void FinishBody(Body* body, int32_t length);
    // Takes body in place of the current one (releasing that).
    void Adopt(Body* body);

private:
    static Body* EmptyBody();
    static void Release(Body* body);

    Body* body_;
};

class NarrowString : public SharedText<char> {
public:
    NarrowString() = default;

private:
    friend class UniString;
    explicit NarrowString(Body* body) : SharedText<char>(body) {}
};

class UniString : public SharedText<char16_t> {
public:
    UniString() = default;
    // A null or empty text gives the shared empty string.
    UniString(const char16_t* text);

    static UniString Empty() { return UniString(); }

    UniString& operator=(const char16_t* text);
    // Takes an 8-bit text of the ANSI code page (Windows-1252).
    UniString& operator=(const char* ansiText);

    UniString Concat(const char16_t* text) const;
    UniString Concat(const UniString& other) const;
    void Append(const UniString& other);

    // The text in code page 1252, except that units U+F000-U+F0FF, where symbol fonts place
    // their glyphs, become their low byte. Units the code page lacks become '?'.
    NarrowString ToNarrow() const;

private:
    explicit UniString(Body* body) : SharedText<char16_t>(body) {}
};

extern template class SharedText<char16_t>;
extern template class SharedText<char>;
