// The program's printf over UTF-16. The C library of the native build has no char16_t
// formatting, and the Windows wide rules differ from glibc's (%s is wide, %S and %hs narrow,
// %ld is 32 bits, I64 exists), so the format is walked here. Numbers are rendered by snprintf
// into a local buffer, one conversion at a time; nothing is allocated.

#include "platform/format_text.h"

#include "platform/codepage1252.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Widest rendering of one number without its width padding: a double in %f form with its 309
// integer digits and a generous precision. A longer rendering is reported as an error.
constexpr int32_t kNumberBufferSize = 1024;

enum class LengthModifier {
    None,
    Char,       // hh
    Short,      // h (narrow for %s and %c)
    Long,       // l, 32 bits as on Windows (wide for %s and %c)
    Int64,      // ll, I64
    Int32,      // I32
    Size,       // I, z
    IntMax,     // j
    PtrDiff,    // t
    LongDouble, // L
    Wide,       // w
};

struct Conversion {
    bool leftAlign = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool alternate = false;
    bool zeroPad = false;
    int32_t width = 0;
    int32_t precision = -1; // none
    LengthModifier length = LengthModifier::None;
    char16_t conversion = 0;
};

// Writes into dest up to capacity units, leaving room for the terminator; remembers when
// something did not fit.
struct Output {
    char16_t* dest;
    int32_t capacity;
    int32_t length = 0;
    bool overflow = false;

    void Put(char16_t unit) {
        if (length < capacity) {
            dest[length++] = unit;
        } else {
            overflow = true;
        }
    }
    void Repeat(char16_t unit, int32_t times) {
        for (int32_t i = 0; i < times && !overflow; ++i) {
            Put(unit);
        }
    }
    void PutNarrow(const char* text, int32_t count) {
        for (int32_t i = 0; i < count && !overflow; ++i) {
            Put(Cp1252ToUnit(static_cast<uint8_t>(text[i])));
        }
    }
    void PutWide(const char16_t* text, int32_t count) {
        for (int32_t i = 0; i < count && !overflow; ++i) {
            Put(text[i]);
        }
    }
};

bool IsDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}

// Reads a decimal field, saturating rather than wrapping on absurd widths.
int32_t ReadDecimal(const char16_t*& format) {
    int32_t value = 0;
    while (IsDigit(*format)) {
        if (value < 100000000) {
            value = value * 10 + (*format - u'0');
        }
        ++format;
    }
    return value;
}

void ParseLength(const char16_t*& format, Conversion& conv) {
    switch (*format) {
    case u'h':
        ++format;
        conv.length = LengthModifier::Short;
        if (*format == u'h') {
            ++format;
            conv.length = LengthModifier::Char;
        }
        break;
    case u'l':
        ++format;
        conv.length = LengthModifier::Long;
        if (*format == u'l') {
            ++format;
            conv.length = LengthModifier::Int64;
        }
        break;
    case u'I':
        ++format;
        if (format[0] == u'6' && format[1] == u'4') {
            format += 2;
            conv.length = LengthModifier::Int64;
        } else if (format[0] == u'3' && format[1] == u'2') {
            format += 2;
            conv.length = LengthModifier::Int32;
        } else {
            conv.length = LengthModifier::Size;
        }
        break;
    case u'z':
        ++format;
        conv.length = LengthModifier::Size;
        break;
    case u'j':
        ++format;
        conv.length = LengthModifier::IntMax;
        break;
    case u't':
        ++format;
        conv.length = LengthModifier::PtrDiff;
        break;
    case u'L':
        ++format;
        conv.length = LengthModifier::LongDouble;
        break;
    case u'w':
        ++format;
        conv.length = LengthModifier::Wide;
        break;
    default:
        break;
    }
}

// Parses the part of a conversion after '%', taking '*' fields from args. Returns false on a
// format that ends inside the conversion.
bool ParseSpec(const char16_t*& format, va_list* args, Conversion& conv) {
    for (;; ++format) {
        if (*format == u'-') {
            conv.leftAlign = true;
        } else if (*format == u'+') {
            conv.plusSign = true;
        } else if (*format == u' ') {
            conv.spaceSign = true;
        } else if (*format == u'#') {
            conv.alternate = true;
        } else if (*format == u'0') {
            conv.zeroPad = true;
        } else {
            break;
        }
    }
    if (*format == u'*') {
        ++format;
        int32_t width = va_arg(*args, int);
        if (width < 0) {
            conv.leftAlign = true;
            width = width == INT32_MIN ? INT32_MAX : -width;
        }
        conv.width = width;
    } else {
        conv.width = ReadDecimal(format);
    }
    if (*format == u'.') {
        ++format;
        if (*format == u'*') {
            ++format;
            int32_t precision = va_arg(*args, int);
            conv.precision = precision < 0 ? -1 : precision;
        } else {
            conv.precision = ReadDecimal(format);
        }
    }
    ParseLength(format, conv);
    if (*format == 0) {
        return false;
    }
    conv.conversion = *format++;
    return true;
}

int64_t ReadSigned(va_list* args, LengthModifier length) {
    switch (length) {
    case LengthModifier::Char:
        return static_cast<signed char>(va_arg(*args, int));
    case LengthModifier::Short:
        return static_cast<short>(va_arg(*args, int));
    case LengthModifier::Int64:
        return va_arg(*args, long long);
    case LengthModifier::Size:
    case LengthModifier::PtrDiff:
        return va_arg(*args, ptrdiff_t);
    case LengthModifier::IntMax:
        return va_arg(*args, intmax_t);
    default:
        return va_arg(*args, int);
    }
}

uint64_t ReadUnsigned(va_list* args, LengthModifier length) {
    switch (length) {
    case LengthModifier::Char:
        return static_cast<unsigned char>(va_arg(*args, unsigned int));
    case LengthModifier::Short:
        return static_cast<unsigned short>(va_arg(*args, unsigned int));
    case LengthModifier::Int64:
        return va_arg(*args, unsigned long long);
    case LengthModifier::Size:
    case LengthModifier::PtrDiff:
        return va_arg(*args, size_t);
    case LengthModifier::IntMax:
        return va_arg(*args, uintmax_t);
    default:
        return va_arg(*args, unsigned int);
    }
}

// Builds the narrow snprintf format of a number: the flags and precision of conv, no width
// (padding is done by PutPadded so that widths beyond the buffer still work).
void BuildNumberFormat(const Conversion& conv, const char* lengthText, char conversion, char* out) {
    *out++ = '%';
    if (conv.plusSign) {
        *out++ = '+';
    }
    if (conv.spaceSign) {
        *out++ = ' ';
    }
    if (conv.alternate) {
        *out++ = '#';
    }
    if (conv.precision >= 0) {
        out += std::snprintf(out, 16, ".%d", static_cast<int>(conv.precision));
    }
    while (*lengthText != 0) {
        *out++ = *lengthText++;
    }
    *out++ = conversion;
    *out = 0;
}

// Writes a rendered number with the width of conv. Zero padding goes between the sign (and a
// "0x" prefix) and the digits.
void PutPadded(Output& output, const Conversion& conv, const char* body, int32_t length,
               bool zeroPadAllowed) {
    const int32_t padding = conv.width > length ? conv.width - length : 0;
    if (conv.leftAlign) {
        output.PutNarrow(body, length);
        output.Repeat(u' ', padding);
        return;
    }
    if (!conv.zeroPad || !zeroPadAllowed) {
        output.Repeat(u' ', padding);
        output.PutNarrow(body, length);
        return;
    }
    int32_t prefix = 0;
    if (body[0] == '-' || body[0] == '+' || body[0] == ' ') {
        prefix = 1;
    }
    if (length >= prefix + 2 && body[prefix] == '0' &&
        (body[prefix + 1] == 'x' || body[prefix + 1] == 'X')) {
        prefix += 2;
    }
    output.PutNarrow(body, prefix);
    output.Repeat(u'0', padding);
    output.PutNarrow(body + prefix, length - prefix);
}

// Renders with snprintf into buffer; false when the rendering does not fit the buffer.
template <typename Value>
bool RenderNumber(char* buffer, const char* format, Value value, int32_t* length) {
    const int written = std::snprintf(buffer, kNumberBufferSize, format, value);
    if (written < 0 || written >= kNumberBufferSize) {
        return false;
    }
    *length = written;
    return true;
}

bool PutInteger(Output& output, const Conversion& conv, va_list* args) {
    char format[40];
    char buffer[kNumberBufferSize];
    int32_t length = 0;
    const char conversion = static_cast<char>(conv.conversion);
    BuildNumberFormat(conv, "ll", conversion, format);
    bool rendered;
    if (conversion == 'd' || conversion == 'i') {
        rendered = RenderNumber(buffer, format,
                                static_cast<long long>(ReadSigned(args, conv.length)), &length);
    } else {
        rendered =
            RenderNumber(buffer, format,
                         static_cast<unsigned long long>(ReadUnsigned(args, conv.length)), &length);
    }
    if (!rendered) {
        return false;
    }
    // A precision turns zero padding off, as in C.
    PutPadded(output, conv, buffer, length, conv.precision < 0);
    return true;
}

bool PutFloat(Output& output, const Conversion& conv, va_list* args) {
    char format[40];
    char buffer[kNumberBufferSize];
    int32_t length = 0;
    const char conversion = static_cast<char>(conv.conversion);
    bool rendered;
    bool finite;
    if (conv.length == LengthModifier::LongDouble) {
        const long double value = va_arg(*args, long double);
        finite = std::isfinite(value);
        BuildNumberFormat(conv, "L", conversion, format);
        rendered = RenderNumber(buffer, format, value, &length);
    } else {
        const double value = va_arg(*args, double);
        finite = std::isfinite(value);
        BuildNumberFormat(conv, "", conversion, format);
        rendered = RenderNumber(buffer, format, value, &length);
    }
    if (!rendered) {
        return false;
    }
    PutPadded(output, conv, buffer, length, finite);
    return true;
}

// Pointers as the Windows formatter shows them: all hex digits of the pointer, upper case.
bool PutPointer(Output& output, const Conversion& conv, va_list* args) {
    char buffer[32];
    const void* pointer = va_arg(*args, void*);
    const int length =
        std::snprintf(buffer, sizeof buffer, "%0*llX", static_cast<int>(sizeof(void*) * 2),
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)));
    PutPadded(output, conv, buffer, length, false);
    return true;
}

bool IsNarrowText(const Conversion& conv) {
    if (conv.length == LengthModifier::Short) {
        return true;
    }
    if (conv.length == LengthModifier::Long || conv.length == LengthModifier::Wide) {
        return false;
    }
    return conv.conversion == u'S' || conv.conversion == u'C';
}

void PutCharacter(Output& output, const Conversion& conv, va_list* args) {
    const int value = va_arg(*args, int);
    const char16_t unit = IsNarrowText(conv) ? Cp1252ToUnit(static_cast<uint8_t>(value))
                                             : static_cast<char16_t>(value);
    const int32_t padding = conv.width > 1 ? conv.width - 1 : 0;
    if (!conv.leftAlign) {
        output.Repeat(u' ', padding);
    }
    output.Put(unit);
    if (conv.leftAlign) {
        output.Repeat(u' ', padding);
    }
}

// Length of a text limited to maxUnits (negative: no limit), reading no further than needed.
template <typename Unit> int32_t BoundedLength(const Unit* text, int32_t maxUnits) {
    int32_t length = 0;
    while ((maxUnits < 0 || length < maxUnits) && text[length] != 0) {
        ++length;
    }
    return length;
}

void PutText(Output& output, const Conversion& conv, va_list* args) {
    const bool narrow = IsNarrowText(conv);
    const void* pointer = va_arg(*args, const void*);
    static const char kNullNarrow[] = "(null)";
    static const char16_t kNullWide[] = u"(null)";
    if (pointer == nullptr) {
        pointer = narrow ? static_cast<const void*>(kNullNarrow) : kNullWide;
    }
    const int32_t length =
        narrow ? BoundedLength(static_cast<const char*>(pointer), conv.precision)
               : BoundedLength(static_cast<const char16_t*>(pointer), conv.precision);
    const int32_t padding = conv.width > length ? conv.width - length : 0;
    if (!conv.leftAlign) {
        output.Repeat(u' ', padding);
    }
    if (narrow) {
        output.PutNarrow(static_cast<const char*>(pointer), length);
    } else {
        output.PutWide(static_cast<const char16_t*>(pointer), length);
    }
    if (conv.leftAlign) {
        output.Repeat(u' ', padding);
    }
}

// One conversion; false for an unknown or refused conversion (%n writes through an argument
// and is refused, as the secure Windows formatter does).
bool PutConversion(Output& output, const Conversion& conv, va_list* args) {
    switch (conv.conversion) {
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X':
        return PutInteger(output, conv, args);
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        return PutFloat(output, conv, args);
    case u'p':
        return PutPointer(output, conv, args);
    case u'c':
    case u'C':
        PutCharacter(output, conv, args);
        return true;
    case u's':
    case u'S':
        PutText(output, conv, args);
        return true;
    case u'%': // "%5%" and the like: a plain percent sign, fields ignored
        output.Put(u'%');
        return true;
    default:
        return false;
    }
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

int32_t FormatText(char16_t* dest, int32_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = FormatTextV(dest, count, format, args);
    va_end(args);
    return result;
}

int32_t FormatTextV(char16_t* dest, int32_t count, const char16_t* format, va_list args) {
    if (dest == nullptr || count <= 0) {
        return -1;
    }
    if (format == nullptr) {
        dest[0] = 0;
        return -1;
    }
    va_list local;
    va_copy(local, args);
    Output output{dest, count - 1};
    bool valid = true;
    while (*format != 0 && valid && !output.overflow) {
        if (*format != u'%') {
            output.Put(*format++);
            continue;
        }
        ++format;
        if (*format == u'%') {
            output.Put(u'%');
            ++format;
            continue;
        }
        Conversion conv;
        valid = ParseSpec(format, &local, conv) && PutConversion(output, conv, &local);
    }
    va_end(local);
    if (output.overflow && output.length > 0 && IsHighSurrogate(dest[output.length - 1])) {
        --output.length; // never leave half a character at the cut
    }
    dest[output.length] = 0;
    return valid && !output.overflow ? output.length : -1;
}
