/*
 * Encodes text to GBK with an ICU converter, and from those bytes gives the GBK length and a
 * pinyin initial found in a table of two-byte code ranges. Any conversion failure yields an empty
 * array, so byteLength then reports 0 and pinyinInitial 0.
 */
#include "gbk_text.h"

#include <unicode/ucnv.h>

#include <memory>

namespace gbk {

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

QByteArray convert(const QString& text) {
    // One converter per thread, opened on first use and closed by ConverterCloser when the thread
    // ends.
    thread_local std::unique_ptr<UConverter, ConverterCloser> conv;
    UErrorCode status = U_ZERO_ERROR;
    if (!conv) {
        conv.reset(ucnv_open("GBK", &status));
        if (U_FAILURE(status))
            return {};
    }
    // Four bytes per UTF-16 unit plus four leaves ample room; output that does not fit sets a
    // failure status and returns empty.
    QByteArray out(text.size() * 4 + 4, '\0');
    const int32_t n = ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                                      reinterpret_cast<const UChar*>(text.utf16()),
                                      static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return {};
    out.resize(n);
    return out;
}

struct Range {
    int from;
    int to;
    char initial;
};

constexpr Range kRanges[] = {
    {45217, 45252, 'A'}, {45253, 45760, 'B'}, {45761, 46317, 'C'}, {46318, 46825, 'D'},
    {46826, 47009, 'E'}, {47010, 47296, 'F'}, {47297, 47613, 'G'}, {47614, 48118, 'H'},
    {48119, 49061, 'J'}, {49062, 49323, 'K'}, {49324, 49895, 'L'}, {49896, 50370, 'M'},
    {50371, 50613, 'N'}, {50614, 50621, 'O'}, {50622, 50905, 'P'}, {50906, 51386, 'Q'},
    {51387, 51445, 'R'}, {51446, 52217, 'S'}, {52218, 52697, 'T'}, {52698, 52979, 'W'},
    {52980, 53640, 'X'}, {53689, 54480, 'Y'}, {54481, 55289, 'Z'},
};

} // namespace

QByteArray encode(const QString& text) {
    return convert(text);
}

int byteLength(const QString& text) {
    return static_cast<int>(convert(text).size());
}

char pinyinInitial(QChar c) {
    const QByteArray b = convert(QString(c));
    // Only two-byte codes are looked up; ASCII and unconvertible characters return 0.
    if (b.size() != 2)
        return 0;
    // Bytes are read as unsigned so the high byte is not sign-extended: 0xC0 0x80 gives 192 * 256
    // + 128 = 49280.
    const int code = static_cast<unsigned char>(b[0]) * 256 + static_cast<unsigned char>(b[1]);
    // The first range holding the code wins; a code in no range returns 0.
    for (const Range& r : kRanges)
        if (code >= r.from && code <= r.to)
            return r.initial;
    return 0;
}

} // namespace gbk
